// Notifications: what a session tells its front end, as a kind and a value.
// The session posts them and never waits; the front end renders them in
// order.  Every session ends with exactly one of cNT_DONE, cNT_ABORT and
// cNT_REPEAT_COMM, posted after the port is closed.
#pragma once

#include <cstdint>

// Every kind, named once: the constant and its name in the JSON output.
//  - cNT_DONE, cNT_REPEAT_COMM, cNT_UPDATE_IMAGE: value: the session's TCmd;
//  - cNT_PROGRESS: percent 1..99;
//  - cNT_ABORT: the reason code (0: not an EVorn);
//  - cNT_PROG_ERROR_LINE: the line whose echo differs;
//  - cNT_CONV_ERROR_LINE: the line that does not convert;
//  - cNT_VERSION, cNT_VERSION_AFTER: major << 8 | minor;
//  - cNT_CHECK_IMAGE: the catalog slot about to be compared;
//  - cNT_VECTOR_TABLE: see the values below.
// Two facts without a text of their own (the report shows nothing for them):
//  - cNT_RECORD_CONFIRMED after every record whose echo equals it, the
//    vector table's included; value: the records confirmed so far in this
//    session (1, 2, ...), so the last one is the exact count;
//  - cNT_VERSION_AFTER right after the cNT_CLASS of the identify that
//    follows the logger's restart; value: the version word it reports.
#define TARVEK2_NOTIFY_KINDS(KIND)                                                                 \
    KIND(cNT_DONE, 0)                                                                              \
    KIND(cNT_PROGRESS, 1)                                                                          \
    KIND(cNT_ABORT, 10)                                                                            \
    KIND(cNT_PROG_ERROR_LINE, 11)                                                                  \
    KIND(cNT_CONV_ERROR_LINE, 12)                                                                  \
    KIND(cNT_REPEAT_COMM, 13)                                                                      \
    KIND(cNT_CLASS, 20)                                                                            \
    KIND(cNT_VERSION, 21)                                                                          \
    KIND(cNT_PLATFORM, 22)                                                                         \
    KIND(cNT_PRINT, 23)                                                                            \
    KIND(cNT_INFO, 24)                                                                             \
    KIND(cNT_UPDATE_CLASS, 25)                                                                     \
    KIND(cNT_UPDATE_IMAGE, 26)                                                                     \
    KIND(cNT_CHECK_IMAGE, 27)                                                                      \
    KIND(cNT_UPDATE_INFO, 28)                                                                      \
    KIND(cNT_VECTOR_TABLE, 40)                                                                     \
    KIND(cNT_RECORD_CONFIRMED, 41)                                                                 \
    KIND(cNT_VERSION_AFTER, 42)

#define TARVEK2_NOTIFY_KIND_CONSTANT(name, value) inline constexpr std::uint32_t name = value;
TARVEK2_NOTIFY_KINDS(TARVEK2_NOTIFY_KIND_CONSTANT)
#undef TARVEK2_NOTIFY_KIND_CONSTANT

// "cNT_PROGRESS" and so on; "unknown" for a kind that has no name.
inline constexpr const char* notifyKindName(std::uint32_t kind) {
#define TARVEK2_NOTIFY_KIND_NAME(name, value)                                                      \
    if (kind == value) return #name;
    TARVEK2_NOTIFY_KINDS(TARVEK2_NOTIFY_KIND_NAME)
#undef TARVEK2_NOTIFY_KIND_NAME
    return "unknown";
}

// The values of cNT_VECTOR_TABLE: the vector table's record is held back
// when it is met, goes out after every other record, and its echo confirms
// it.  A session that ends between the second and the third left the logger
// in its bootloader without its vector table.
inline constexpr std::int32_t cVectorTableHeld = 0;
inline constexpr std::int32_t cVectorTableSending = 1;
inline constexpr std::int32_t cVectorTableConfirmed = 2;

struct TNotification {
    std::uint32_t kind = 0;
    std::int32_t value = 0;
    bool operator==(const TNotification&) const = default;
};

inline bool isFinalNotification(std::uint32_t kind) {
    return kind == cNT_DONE || kind == cNT_ABORT || kind == cNT_REPEAT_COMM;
}

// Where a session posts its notifications.  post() must not block: the GUI
// turns it into a posted event, the CLI into a queue entry.
class INotifySink {
  public:
    virtual ~INotifySink() = default;
    virtual void post(const TNotification& n) = 0;
};
