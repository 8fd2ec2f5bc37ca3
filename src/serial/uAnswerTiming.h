// How long the logger's answers take to come in on one port, learnt from the
// answers so far, and how long a read may therefore sleep before it starts to
// wait on the port.
//
// An answer cannot be complete before its bytes have had their time on the
// line after the request left.  That time is the one this port has shown, not
// the one its settings promise: a pseudo-terminal or a fast adapter delivers
// at once, a 9600-baud line takes about a millisecond a byte.  A read that
// sleeps through what cannot have arrived yet, and then waits on the port for
// the rest, wakes about twice an answer instead of once a byte.
//
// The time counts from the request's last byte leaving the program (the
// write's return) to the answer's last byte.  Where the write returns before
// the request is on the wire (a USB adapter's own buffer, a pseudo-terminal)
// the request's line time is part of it, so the time is kept per kind of
// exchange: a request of so many bytes answered by so many bytes (a data
// record and its echo; a bootloader query and its answer).  A figure per
// answer byte shared by all exchanges would take a short query's long answer
// for a line twice as fast as a record's echo.
//
// The figure of a kind is the shortest of its last few answers: it follows a
// faster line at once, and load on the machine (answers taken late) does not
// raise it.  A read sleeps that long less a margin; a line that got slower
// costs only wake-ups until the figure catches up, never time.  The margin
// holds a fixed part, a part of the expected time, and how late the port's
// sleeps have ended of late: on a busy machine a sleep ends late, while a
// wait on the port is woken at once by the byte that completes the answer
// (the sender hands its processor over), so the sleep must end earlier there
// for the answer not to wait.
//
// An answer found complete when the sleep ended was in by then: that time
// counts as one of the kind's answers.  If it is shorter than every recent
// answer, the line got faster; found so twice running, it may have got
// faster by far more (a restarted logger on another line), and the kind is
// forgotten: its next answer is waited for from the start and measured
// again.  Short answers (the 8-byte frames) never sleep.
//
// Times are microseconds; the unit reads no clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Answers shorter than this are waited for from the start.
inline constexpr std::size_t cMinSleepAnswerBytes = 32;
// The margin a sleep ends before the expected last byte: a fixed part, a
// part of the expected time for a line a little faster than its last
// answers showed, and the latest of the last few sleeps' delays.
inline constexpr std::int64_t cSleepMarginUs = 500;
inline constexpr std::int64_t cSleepMarginDivisor = 400; // 0.25 %
// How many recent answers of a kind the figure looks at, and how many recent
// sleeps the margin.
inline constexpr std::size_t cAnswerSamples = 8;
inline constexpr std::size_t cSleepSamples = 8;
// How many kinds of exchange are remembered (the least recently used one
// makes room for a new one).
inline constexpr std::size_t cExchangeKinds = 4;

class TAnswerTiming {
  public:
    // How long a read may sleep after the request's last byte before it
    // waits on the port for an answer of nAnswer bytes to a request of
    // nRequest bytes; 0 when it must wait from the start.
    std::int64_t sleepUs(std::size_t nRequest, std::size_t nAnswer) const;
    // A sleep of a read ended usLate after its time.
    void sleptLate(std::int64_t usLate);
    // The whole answer was in usTaken after the request's last byte.
    void answered(std::size_t nRequest, std::size_t nAnswer, std::int64_t usTaken);
    // The whole answer was already in when the read looked after its sleep,
    // usLooked after the request's last byte: it may have come at any time
    // before.
    void foundComplete(std::size_t nRequest, std::size_t nAnswer, std::int64_t usLooked);
    // The shortest time of the kind's recent answers; 0 when none is known.
    std::int64_t expectedUs(std::size_t nRequest, std::size_t nAnswer) const;

  private:
    struct TKind {
        std::size_t nRequest = 0;
        std::size_t nAnswer = 0; // 0: the slot is free
        std::array<std::int64_t, cAnswerSamples> samples{};
        std::size_t count = 0;     // samples held, at most cAnswerSamples
        std::size_t next = 0;      // where the next sample goes
        bool bFoundEarly = false;  // the last answer was in sooner than all before
        std::uint64_t lastUse = 0; // when it last learnt (1 and up)
    };

    // The slot of a kind; cExchangeKinds when it is not known.
    std::size_t slotOf(std::size_t nRequest, std::size_t nAnswer) const;
    static std::int64_t shortest(const TKind& kind);
    void add(std::size_t nRequest, std::size_t nAnswer, std::int64_t us);

    std::array<TKind, cExchangeKinds> FKinds{};
    std::uint64_t FUses = 0;
    std::array<std::int64_t, cSleepSamples> FLate{}; // the last sleeps' delays
    std::size_t FNextLate = 0;
};
