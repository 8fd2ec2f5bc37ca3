/*
 * Runs one port of a multi-port run: it owns that port's update controller and serves as the
 * controller's front end. The constructor takes a cancel flag and gives the controller a setup
 * that points at it. start() begins the first session, notify() passes each queued notification to
 * the controller and then reports any change of the logger's fate, and checkTimer() fires the
 * restart timer once its deadline has passed. The controller's callbacks fan out to every added
 * output. sessionEnded() stores the result, which makes ended() true and stops any later cancel or
 * fate report.
 */
#include "station/portRun.h"

#include "session/uExceptions1V0.h"
#include "station/exitCodes.h"

namespace {

// The setup is taken by value, so only the controller's copy points at this port's flag.
TControllerSetup withCancelFlag(TControllerSetup setup, std::atomic<bool>& flag) {
    setup.cancelFlag = &flag;
    return setup;
}

} // namespace

// Members are built in declaration order: FCancelFlag exists before the controller is given its
// flag, and FController is built last, after FStart and FSink.
TPortRun::TPortRun(std::string port, int index, TNotifyQueue& queue, const TPortStart& start)
    : FPort(std::move(port)), FStart(start),
      FClock(start.setup.clock ? *start.setup.clock : systemClock()), FSink(queue, index),
      FController(std::make_unique<TUpdateController>(
          *this, withCancelFlag(FStart.setup, FCancelFlag.flag()))) {}

TPortRun::~TPortRun() = default;

bool TPortRun::start() {
    const bool started =
        FStart.file.empty()
            ? FController->updateClicked(FPort, FStart.infoOnly)
            : FController->fileImageClicked(FStart.file, FStart.image, FPort, FStart.infoOnly);
    return started;
}

void TPortRun::cancel() {
    // Repeated cancels and cancels after the end are ignored, so each output gets cancelling() at
    // most once.
    if (FCancelled || ended()) return;
    FCancelled = true;
    // The outputs first: a cancel in the wait before a restart ends the run
    // within cancelClicked().
    for (auto* o : FOutputs)
        o->cancelling();
    FController->cancelClicked();
}

void TPortRun::notify(const TNotification& n) {
    FController->notify(n);
    followFate();
}

void TPortRun::watchFate(TFateWatcher watcher) {
    FFateWatcher = std::move(watcher);
    // Clearing the last pair told makes the new watcher hear the current fate at once, unless the
    // run has already ended.
    FFateTold.reset();
    followFate();
}

void TPortRun::followFate() {
    if (!FFateWatcher || ended()) return;
    const TControllerState& s = FController->state();
    // Every confirmed echo changes the count.
    const std::pair<TLoggerFate, int> now{s.fate, s.image.slot};
    if (FFateTold == now) return;
    FFateTold = now;
    TSessionOutcome o;
    // The outcome is shaped as a cancel (an abort with cEX_CANCELLED), the ending the run would
    // have if it were stopped now.
    o.final = {cNT_ABORT, static_cast<std::int32_t>(cEX_CANCELLED)};
    o.fate = s.fate;
    o.image = s.image;
    o.logger = s.logger;
    FFateWatcher(o);
}

void TPortRun::checkTimer(std::int64_t nowMs) {
    // The deadline is cleared before timerElapsed(), so a startTimer() called from within it sets
    // a new deadline that stays.
    if (!FDeadline || nowMs < *FDeadline) return;
    FDeadline.reset();
    FController->timerElapsed();
}

void TPortRun::idle() {
    for (auto* o : FOutputs)
        o->idle();
}

void TPortRun::render(const TControllerState& state) {
    for (auto* o : FOutputs)
        o->stateChanged(state);
}

void TPortRun::addReport(const TReportLine& line) {
    const std::string text = line.line();
    // Progress lines go to progressLine(), where a terminal output may show a bar instead; every
    // other line goes to reportLine().
    for (auto* o : FOutputs)
        if (line.kind == cNT_PROGRESS)
            o->progressLine(text);
        else
            o->reportLine(text);
}

void TPortRun::startTimer(int ms) {
    // The deadline is in milliseconds on the run's clock; a later call replaces it, and
    // stopTimer() drops it.
    FDeadline = FClock.nowMs() + ms;
}

void TPortRun::notified(const TNotification& n, const TNotifyRendering& r) {
    for (auto* o : FOutputs)
        o->notification(n, r);
    // Every text the window would show on any of its outputs is shown once:
    // the report lines come through addReport(), and in the same form the
    // texts that go to the status bar or the message window only.
    if (r.handled && r.outputs.any() && !r.outputs.report)
        addReport(FController->stampedLine(r.text));
}

void TPortRun::sessionEnded(const TSessionOutcome& outcome) {
    TPortResult r;
    r.port = FPort;
    r.outcome = outcome;
    r.infoOnly = FStart.infoOnly;
    r.maxRestarts = FStart.setup.policy.maxRestarts;
    // exitCode and result are both taken from the same final notification, so the word matches the
    // status.
    r.exitCode = exitCodeFor(outcome.final, FStart.infoOnly);
    r.result = resultName(outcome.final, FStart.infoOnly);
    FResult = r;
    FDeadline.reset();
    for (auto* o : FOutputs)
        o->finished(*FResult);
    // The log ends with its result.
    FFateWatcher = nullptr;
}

TPortResult unstartedResult(const std::string& port, const TPortStart& start,
                            const TNotification& final, const std::string& text,
                            const std::string& hint, std::int64_t elapsedMs) {
    // No controller exists here, so the clock is chosen as the constructor chooses it. handled and
    // text give the outputs the reason the run never started.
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
