// Exit status of tarvek2-cli.  cExitCodes below is the one list of them, with
// their meanings: "update --help" prints it, and the manual page and the
// README are checked against it (word for word).
#pragma once

#include "session/uExceptions1V0.h"
#include "session/uNotify.h"

#include <string>

inline constexpr int cExitOk = 0;
inline constexpr int cExitFailure = 1;
inline constexpr int cExitUsage = 2;
// The run succeeded, but a write to its record (standard output or a log
// file) failed: what it says of the run is incomplete.  A decade of its own,
// apart from the session's reasons (10 to 47).
inline constexpr int cExitRecordIncomplete = 50;
inline constexpr int cExitInterrupted = 130;

// Every exit status of "update" and "info", in order, and what it means.
struct TExitCodeMeaning {
    int code;
    const char* meaning;
};
inline constexpr TExitCodeMeaning cExitCodes[] = {
    {cExitOk, "update: the restarted logger reports the image's class (the note on standard "
              "error says whether it reports the image's version too); info: an image fits the "
              "logger and was chosen"},
    {cExitFailure, "an unexpected error, an image file that cannot be read, or a log folder that "
                   "cannot be written or has no room for the run's logs"},
    {cExitUsage, "a usage error, also --file, --no-check-class, --no-check-family or "
                 "--no-check-info without the internal mode"},
    {cEX_PORT_NOT_READY, "the port cannot be opened (the cause on standard error)"},
    {cEX_PORT_IO, "a port call failed while the session used it (cable pulled?)"},
    {cEX_CANCELLED, "cancelled (Ctrl-C, SIGTERM or SIGHUP)"},
    {cEX_COMM_ERROR, "the logger did not answer, and no restart was left"},
    {cEX_NO_UPDATE, "not a logger this program updates, or it did not enter its bootloader"},
    {cEX_LOGGER_NOT_READY, "the logger is not ready (status bit 5)"},
    {cEX_LAST_LINE, "the image lacks its end line, a data record or its vector-table record, "
                    "or has data after an end line (nothing was written)"},
    {cEX_CONVERSION, "a line of the image is refused: a record that does not convert, a block "
                     "written twice, a second vector-table record, a header value out of its "
                     "range or with control characters (nothing was written)"},
    {cEX_PROG_REPEAT, "the echo of a record differed, and no restart was left"},
    {cEX_UPDATE_FAILED, "after its restart the logger does not report the image's class"},
    {cEX_INVALID_ANSWER, "the logger gave no valid answer to an identity query"},
    {cEX_UPID_MISMATCH, "no image fits the logger (another update ID)"},
    {cExitRecordIncomplete,
     "the sessions succeeded, but a write to a log file or to standard output failed (the file "
     "and the cause on standard error): that record is incomplete. A failed session keeps its "
     "own status"},
    {cExitInterrupted,
     "a second Ctrl-C on Windows: stopped at once (elsewhere a second signal ends the "
     "program by that signal: 130 after Ctrl-C, 143 after SIGTERM)"},
};

// Every exit status of "check".
inline constexpr TExitCodeMeaning cCheckExitCodes[] = {
    {cExitOk, "a good image"},
    {cExitFailure, "a bad image (the fault named by its line in the file, a record by its "
                   "index), or a file that cannot be read"},
    {cExitUsage, "a usage error"},
};

// The exit status for the final notification of the last session.  A
// cNT_REPEAT_COMM or a reason 44 arrives here only once no restart is left.
int exitCodeFor(const TNotification& final, bool bInfoOnly);

// The status of a run whose records may be incomplete: a run that failed
// keeps its status, since what became of the logger is the bigger news and
// the exit status is the one report that cannot be lost with the record; a
// run that succeeded ends with cExitRecordIncomplete, never with 0.
int withRecordStatus(int status, bool recordIncomplete);

// A word for the outcome, for the JSON summary: "done", "info", "cancelled",
// "comm_error" (restarts used up), "abort" or "error" (an unexpected error).
std::string resultName(const TNotification& final, bool bInfoOnly);
