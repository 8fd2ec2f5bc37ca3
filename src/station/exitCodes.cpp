/*
 * Builds the exit-status table and maps the last session's final notification to an exit status
 * and to a result word. cExitCodes is built once, at static initialisation, by exitCodeList().
 * exitCodeFor() decides the status, and withRecordStatus() turns a success into 50 when a record
 * write failed. resultName() takes its word from exitCodeFor()'s answer, so the word and the
 * status always agree.
 */
#include "station/exitCodes.h"

namespace {

std::vector<TExitCodeMeaning> exitCodeList() {
    std::vector<TExitCodeMeaning> codes = {
        {cExitOk, "update: the restarted logger reports the image's class (the note on standard "
                  "error says whether it reports the image's version too); info: an image fits "
                  "the logger and was chosen"},
        {cExitFailure, "an unexpected error, an image file that cannot be read, or a log folder "
                       "that cannot be written or has no room for the run's logs"},
        {cExitUsage, "a usage error, also --file, --no-check-class, --no-check-family or "
                     "--no-check-info without the internal mode"},
    };
    // Only the reasons that carry an exit meaning are listed, in cAbortReasons' order, after usage
    // and before 50 and 130, so the printed list runs in that order.
    for (const TAbortReason& r : cAbortReasons)
        if (r.exitMeaning) codes.push_back({r.code, r.exitMeaning});
    codes.push_back({cExitRecordIncomplete,
                     "the sessions succeeded, but a write to a log file or to standard output "
                     "failed (the file and the cause on standard error): that record is "
                     "incomplete. A failed session keeps its own status"});
    codes.push_back({cExitInterrupted,
                     "a second Ctrl-C on Windows: stopped at once (elsewhere a second signal ends "
                     "the program by that signal: 130 after Ctrl-C, 143 after SIGTERM)"});
    return codes;
}

} // namespace

const std::vector<TExitCodeMeaning> cExitCodes = exitCodeList();

int exitCodeFor(const TNotification& final, bool bInfoOnly) {
    switch (final.kind) {
    case cNT_DONE:
        // A read-info-only session never writes, so it cannot end this way.
        return bInfoOnly ? cExitFailure : cExitOk;
    case cNT_REPEAT_COMM:
        return cEX_COMM_ERROR;
    case cNT_ABORT:
        // For an info-only session, cEX_INFO_ONLY is the expected ending and counts as success; in
        // an update it counts as failure.
        if (final.value == cEX_INFO_ONLY) return bInfoOnly ? cExitOk : cExitFailure;
        // A value that isSessionExitReason() does not accept becomes 1, so the status is always 0,
        // 1 or a known reason.
        return isSessionExitReason(final.value) ? final.value : cExitFailure;
    default:
        return cExitFailure;
    }
}

int withRecordStatus(int status, bool recordIncomplete) {
    // For example, status 0 with a failed write gives 50, while status 1 or any reason code stays
    // as it is whatever the record.
    return status == cExitOk && recordIncomplete ? cExitRecordIncomplete : status;
}

std::string resultName(const TNotification& final, bool bInfoOnly) {
    const int code = exitCodeFor(final, bInfoOnly);
    if (code == cExitOk) return bInfoOnly ? "info" : "done";
    if (code == cEX_CANCELLED) return "cancelled";
    if (code == cEX_COMM_ERROR) return "comm_error";
    if (code == cExitFailure) return "error";
    // Every other code that exitCodeFor() can return, the session reasons other than cancel and
    // comm error, lands here.
    return "abort";
}
