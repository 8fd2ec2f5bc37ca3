// Exit status of tarvek2-cli.  cExitCodes below is the one list of them, with
// their meanings: "update --help" prints it, and the manual page and the
// README are checked against it (word for word).
#pragma once

#include "session/uAbortReasons.h"
#include "session/uNotify.h"

#include <string>
#include <vector>

inline constexpr int cExitOk = 0;
inline constexpr int cExitFailure = 1;
inline constexpr int cExitUsage = 2;
// The run succeeded, but a write to its record (standard output or a log
// file) failed: what it says of the run is incomplete.  A decade of its own,
// apart from the session's reasons (cAbortReasons).
inline constexpr int cExitRecordIncomplete = 50;
inline constexpr int cExitInterrupted = 130;

// Every exit status of "update" and "info", in order, and what it means.
struct TExitCodeMeaning {
    int code;
    const char* meaning;
};
// The session's reasons stand in it by their codes, with the meanings of
// cAbortReasons.
extern const std::vector<TExitCodeMeaning> cExitCodes;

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
