// The last word of each open log file when the program is ended hard (a
// second request to stop while the first one's cancel still goes on): one
// line that says so, how many records were written and where the logger
// waits, so that a log never just stops at "Progress 10%".
//
// The line is made while the run goes on: each port's note holds the text
// for the logger as it is now (set() after every notification), and its log
// file is open for appending on a descriptor of its own.  The hard end then
// only adds the time stamp and writes each note that is set: no allocation,
// no lock, only calls that a signal handler may make.  On POSIX the signal
// is handled on the program's own thread, the one that writes the logs
// (cancelSignal.cpp), so the note follows the log's last whole line; on
// Windows the console handler's thread writes it.
#pragma once

#include <string>

class TPortRun;

struct THardEndSlot;

class THardEndNote {
  public:
    // Opens logPath for appending; a note whose file did not open writes
    // nothing.
    explicit THardEndNote(const std::string& logPath);
    ~THardEndNote(); // the log is complete: nothing to add at a hard end
    THardEndNote(const THardEndNote&) = delete;
    THardEndNote& operator=(const THardEndNote&) = delete;

    // The line's text after "Ended hard by ...: ", such as "the logger was
    // switched into its bootloader, and 37 of 2365 records were written. It
    // waits in its bootloader ..."; cut at cHardEndTextMax bytes.
    void set(const std::string& text);

  private:
    THardEndSlot* FSlot;
};

inline constexpr int cHardEndTextMax = 480;

// Appends to the log of every note that is set the line "hh-nn-ss -> Ended
// hard by a second <how>: <text>", each in one write, on a line of its own.
// how: the request that came ("SIGTERM", "Ctrl-C").  Async-signal-safe.
void writeHardEndNotes(const char* how) noexcept;

// Keeps a note for the log at logPath up to date with what became of run's
// logger, until the run ends with its result.
void keepHardEndNote(TPortRun& run, const std::string& logPath);
