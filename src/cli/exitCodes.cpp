/*
 * Turns the final notification of a run's last session into its exit status. resultName() derives
 * its word from that same status, so the JSON word and the exit code always agree.
 * withRecordStatus() changes only a success, when a record is incomplete.
 */
#include "cli/exitCodes.h"

#include "session/uExceptions1V0.h"

namespace {

// The aborts whose value is itself an exit status: the port and cancel reasons, and the range
// cEX_NO_UPDATE to cEX_UPID_MISMATCH.
bool isSessionReason(int reason) {
    return reason == cEX_PORT_NOT_READY || reason == cEX_PORT_IO || reason == cEX_CANCELLED ||
           (reason >= cEX_NO_UPDATE && reason <= cEX_UPID_MISMATCH);
}

} // namespace

int exitCodeFor(const TNotification& final, bool bInfoOnly) {
    switch (final.kind) {
    case cNT_DONE:
        // A read-info-only session never writes, so it cannot end this way.
        return bInfoOnly ? cExitFailure : cExitOk;
    case cNT_REPEAT_COMM:
        return cEX_COMM_ERROR;
    case cNT_ABORT:
        // The abort that ends every "info" session is its success, but a failure for "update".
        if (final.value == cEX_INFO_ONLY) return bInfoOnly ? cExitOk : cExitFailure;
        return isSessionReason(final.value) ? final.value : cExitFailure;
    default:
        return cExitFailure;
    }
}

int withRecordStatus(int status, bool recordIncomplete) {
    return status == cExitOk && recordIncomplete ? cExitRecordIncomplete : status;
}

std::string resultName(const TNotification& final, bool bInfoOnly) {
    const int code = exitCodeFor(final, bInfoOnly);
    if (code == cExitOk) return bInfoOnly ? "info" : "done";
    if (code == cEX_CANCELLED) return "cancelled";
    if (code == cEX_COMM_ERROR) return "comm_error";
    if (code == cExitFailure) return "error";
    return "abort";
}
