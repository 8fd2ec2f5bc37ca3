// Every reason a session ends with, named once: its code, the text every
// front end shows for it (the report, the status bar, the message window),
// where that text goes, and what tarvek2-cli's exit status of that code
// means.  The texts, the exit statuses and their help all read this table.
#pragma once

#include "session/uExceptions1V0.h"
#include "session/uTextOutputs.h"

struct TAbortReason {
    int code;
    // The text of a cNT_ABORT with this code; "%s" stands for the port's
    // text.  nullptr: the code never comes as an abort (cEX_COMM_ERROR comes
    // as cNT_REPEAT_COMM).
    const char* text;
    TTextOutputs outputs;
    // What the exit status of this code means; nullptr: the code is no exit
    // status of its own (a read-info-only stop ends with 0 or 1).
    const char* exitMeaning;
};

inline constexpr TAbortReason cAbortReasons[] = {
    {cEX_PORT_NOT_READY, "Aborted because serial port \"%s\" is not ready!", cOutAll,
     "the port cannot be opened (the cause on standard error)"},
    {cEX_PORT_IO, "Aborted because error when reading/writing to serial port!", cOutAll,
     "a port call failed while the session used it (cable pulled?)"},
    {cEX_CANCELLED, "Process cancelled!", cOutAll, "cancelled (Ctrl-C, SIGTERM or SIGHUP)"},
    {cEX_COMM_ERROR, nullptr, cOutAll, "the logger did not answer, and no restart was left"},
    {cEX_NO_UPDATE, "Aborted because no update is available for this logger!", cOutAll,
     "not a logger this program updates, or it did not enter its bootloader"},
    {cEX_LOGGER_NOT_READY, "Aborted because the logger is not ready!", cOutAll,
     "the logger is not ready (status bit 5)"},
    {cEX_LAST_LINE, "Aborted because last line is wrong !", cOutAll,
     "the image lacks its end line, a data record or its vector-table record, or has data "
     "after an end line (nothing was written)"},
    {cEX_CONVERSION, "Aborted because conversion error!", cOutMessage,
     "a line of the image is refused: a record that does not convert, a block written twice, "
     "a second vector-table record, a header value out of its range or with control characters "
     "(nothing was written)"},
    {cEX_PROG_REPEAT, "Repeat because programming error!", cOutReportStatus,
     "the echo of a record differed, and no restart was left"},
    {cEX_UPDATE_FAILED, "Update was not successfull!", cOutAll,
     "after its restart the logger does not report the image's class"},
    {cEX_INVALID_ANSWER, "Aborted because the logger transmitted an invalid answer!", cOutAll,
     "the logger gave no valid answer to an identity query"},
    {cEX_UPID_MISMATCH, "There is no update available or the logger has another update ID!",
     cOutAll, "no image fits the logger (another update ID)"},
    {cEX_INFO_ONLY, "Only read update info!", cOutAll, nullptr},
};

// An abort whose code is in no row (an unexpected error: code 0).
inline constexpr TAbortReason cUnknownAbortReason{0, "Fatal Exception has occurred!", cOutAll,
                                                  nullptr};

// The row of code; cUnknownAbortReason where there is none, or where the code
// never comes as an abort.
inline constexpr const TAbortReason& abortReason(int code) {
    for (const TAbortReason& r : cAbortReasons)
        if (r.code == code && r.text) return r;
    return cUnknownAbortReason;
}

// True when an abort with this code ends tarvek2-cli with the code itself.
inline constexpr bool isSessionExitReason(int code) {
    const TAbortReason& r = abortReason(code);
    return r.code != 0 && r.exitMeaning != nullptr;
}
