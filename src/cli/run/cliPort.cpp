/*
 * Runs one port's session on the command line: TCliPort owns a TUpdateController whose setup
 * carries this port's own cancel flag, and as the controller's front end it passes state, report
 * lines, notifications and the session's end to every attached output. start() begins the session,
 * notify() passes notifications in, and checkTimer() fires the one deadline that startTimer() set.
 * A hard-end note, when present, follows the logger's fate after each notification and is dropped
 * once the session ends with its result. unstartedResult() builds the same kind of result for a
 * port whose session never began.
 */
#include "cli/run/cliPort.h"

#include "cli/exitCodes.h"
#include "cli/output/outputNotes.h"
#include "session/uExceptions1V0.h"

namespace {

// The setup is taken by value, so only the controller's copy points at this port's flag.
TControllerSetup withCancelFlag(TControllerSetup setup, std::atomic<bool>& flag) {
    setup.cancelFlag = &flag;
    return setup;
}

} // namespace

// A setup without its own clock uses the system clock, both here and in unstartedResult().
TCliPort::TCliPort(std::string port, int index, TNotifyQueue& queue, const TPortStart& start)
    : FPort(std::move(port)), FStart(start),
      FClock(start.setup.clock ? *start.setup.clock : systemClock()), FSink(queue, index),
      FController(std::make_unique<TUpdateController>(
          *this, withCancelFlag(FStart.setup, FCancelFlag.flag()))) {}

TCliPort::~TCliPort() = default;

bool TCliPort::start() {
    // Without a file the update path is taken, with one the file-image path; false means the
    // controller did not start.
    const bool started =
        FStart.file.empty()
            ? FController->updateClicked(FPort, FStart.infoOnly)
            : FController->fileImageClicked(FStart.file, FStart.image, FPort, FStart.infoOnly);
    return started;
}

void TCliPort::cancel() {
    // Repeated cancels and cancels after the end do nothing, so each output hears cancelling() at
    // most once.
    if (FCancelled || ended()) return;
    FCancelled = true;
    // The outputs first: a cancel in the wait before a restart ends the run
    // within cancelClicked().
    for (auto* o : FOutputs)
        o->cancelling();
    FController->cancelClicked();
}

void TCliPort::notify(const TNotification& n) {
    FController->notify(n);
    followHardEnd();
}

void TCliPort::setHardEndNote(std::unique_ptr<THardEndNote> note) {
    FHardEnd = std::move(note);
    FHardEndFor.reset();
    followHardEnd();
}

void TCliPort::followHardEnd() {
    // No note to keep, or the session already ended: the note stays as it is.
    if (!FHardEnd || ended()) return;
    const TControllerState& s = FController->state();
    // Every confirmed echo changes the count; the text is made anew then.
    const std::pair<TLoggerFate, int> now{s.fate, s.image.slot};
    // Example: after a notification with the same fate and slot still 37 the text is not rebuilt;
    // slot 38 rebuilds it.
    if (FHardEndFor == now) return;
    FHardEndFor = now;
    TSessionOutcome o;
    // The text describes the logger as though the session ended cancelled now, with its current
    // fate, image and logger.
    o.final = {cNT_ABORT, static_cast<std::int32_t>(cEX_CANCELLED)};
    o.fate = s.fate;
    o.image = s.image;
    o.logger = s.logger;
    FHardEnd->set(loggerFateNote(o));
}

void TCliPort::checkTimer(std::int64_t nowMs) {
    // The deadline is cleared before timerElapsed(), so a timer that startTimer() sets again
    // during that call is kept and fires once.
    if (!FDeadline || nowMs < *FDeadline) return;
    FDeadline.reset();
    FController->timerElapsed();
}

void TCliPort::idle() {
    for (auto* o : FOutputs)
        o->idle();
}

void TCliPort::render(const TControllerState& state) {
    for (auto* o : FOutputs)
        o->stateChanged(state);
}

void TCliPort::addReport(const TReportLine& line) {
    const std::string text = line.line();
    for (auto* o : FOutputs)
        if (line.kind == cNT_PROGRESS)
            o->progressLine(text);
        else
            o->reportLine(text);
}

void TCliPort::startTimer(int ms) {
    FDeadline = FClock.nowMs() + ms;
}

void TCliPort::notified(const TNotification& n, const TNotifyRendering& r) {
    for (auto* o : FOutputs)
        o->notification(n, r);
    // Every text the window would show on any of its outputs is shown once:
    // the report lines come through addReport(), and in the same form the
    // texts that go to the status bar or the message window only.
    if (r.handled && r.outputs.any() && !r.outputs.report)
        addReport(FController->stampedLine(r.text));
}

void TCliPort::sessionEnded(const TSessionOutcome& outcome) {
    TPortResult r;
    r.port = FPort;
    r.outcome = outcome;
    r.infoOnly = FStart.infoOnly;
    r.maxRestarts = FStart.setup.policy.maxRestarts;
    // The exit code and the result name depend on infoOnly as well as on the final notification.
    r.exitCode = exitCodeFor(outcome.final, FStart.infoOnly);
    r.result = resultName(outcome.final, FStart.infoOnly);
    FResult = r;
    // No timer fires after the session's end.
    FDeadline.reset();
    for (auto* o : FOutputs)
        o->finished(*FResult);
    // The log ends with its result.
    FHardEnd.reset();
}

TPortResult unstartedResult(const std::string& port, const TPortStart& start,
                            const TNotification& final, const std::string& text,
                            const std::string& hint, std::int64_t elapsedMs) {
    IClock& clock = start.setup.clock ? *start.setup.clock : systemClock();
    TPortResult r;
    r.port = port;
    r.outcome.final = final;
    r.outcome.rendering.handled = true;
    r.outcome.rendering.text = text;
    r.outcome.hint = hint;
    r.outcome.elapsedMs = elapsedMs;
    r.outcome.endTime = clock.localNow();
    r.infoOnly = start.infoOnly;
    r.maxRestarts = start.setup.policy.maxRestarts;
    r.exitCode = exitCodeFor(final, start.infoOnly);
    r.result = resultName(final, start.infoOnly);
    return r;
}
