/*
 * Drives the station rules from real port lists and tries. look() first collects ended runs, then
 * reads the list when it may have changed, ends the waits of ports that went, and tries every due
 * port. A port held by another program gets a waiting entry in FWaiting, with its screen line and
 * results.csv output made once. Any other try starts a run in the loop, and that run takes over
 * the waiting line. Each result, whether from a run, a wait or a log that would not open, goes to
 * the rules once and is appended to FResults.
 */
#include "station/stationRun.h"

#include "serial/uPortWatcher.h"
#include "session/uExceptions1V0.h"
#include "session/uNotifyTexts.h"
#include "station/resultWord.h"

#include <utility>

namespace {

// The state line of a port that waits: what it shows in the place of what
// a session does.
constexpr const char* cWaitingText = "waiting: in use by another program";

// Anything other than PASS or CANCELLED counts as a failure.
TRunWord wordOf(const TPortResult& r) {
    const std::string word = resultWord(r);
    if (word == "PASS") return TRunWord::pass;
    if (word == "CANCELLED") return TRunWord::cancelled;
    return TRunWord::fail;
}

} // namespace

TStationRun::TStationRun(TStationRunSetup setup, TRunLoop& loop, IRunView& view, IClock& clock)
    : FSetup(std::move(setup)), FLoop(loop), FScreen(view), FClock(clock),
      FRules(TStationSetup{.count = FSetup.count}) {
    // Without a logDir there is no results.csv, and csvOutput() returns nullptr.
    if (!FSetup.logDir.empty()) FCsv.emplace(FSetup.logDir);
}

TStationRun::~TStationRun() = default;

std::vector<TPortSighting> TStationRun::sightings() const {
    std::vector<TPortSighting> present;
    for (auto& port : FSetup.listPorts())
        present.push_back({port, FSetup.instanceOf ? FSetup.instanceOf(port) : std::string()});
    return present;
}

void TStationRun::look(bool listChanged) {
    // Collecting first lets a port whose run just ended become due in this same look.
    collect();
    const std::int64_t now = FClock.nowMs();
    // The list is read on the first look, on a change, or once cPortRescanMs has passed since the
    // last read.
    if (listChanged || !FLastLook || now - *FLastLook >= cPortRescanMs) {
        FLastLook = now;
        for (const auto& port : FRules.seen(sightings(), now))
            endWaiting(port);
    }
    // Runs on every look, so a waiting port is retried when its time comes, even without a new
    // read.
    tryDue();
}

void TStationRun::tryDue() {
    for (const auto& port : FRules.due(FClock.nowMs())) {
        TPortTry tried = tryPort(FSetup.start.setup.opener, port);
        // Only a held port waits; any other failure still starts a run, which reports it.
        if (tried.heldByAnother())
            wait(port, tried.problem);
        else
            startRun(port, std::move(tried));
    }
}

std::unique_ptr<IPortOutput> TStationRun::csvOutput() const {
    return FCsv ? resultsCsvOutput(*FCsv, FSetup.csvFailed) : nullptr;
}

void TStationRun::startRun(const std::string& port, TPortTry tried) {
    auto waited = FWaiting.find(port);
    // screen is nullptr when the port never waited.
    IPortOutput* screen = waited == FWaiting.end() ? nullptr : waited->second.screen;
    std::vector<std::unique_ptr<IPortOutput>> outputs;
    std::string logPath;
    if (FSetup.openLog) {
        std::string why;
        auto log = FSetup.openLog(port, why, logPath);
        if (!log) {
            // No update goes unrecorded: the port is let go untouched.
            closePort(tried.port);
            // Calling started() and then ended() counts the port as taken and ends it as failed,
            // as for any run.
            FRules.started(port);
            const TPortResult r = unstartedResult(
                port, FSetup.start, {cNT_ABORT, 0}, "Not updated: its log file " + why + ".", {},
                waited == FWaiting.end() ? 0 : FClock.nowMs() - waited->second.sinceMs);
            // Without a waiting line, a new row is added for this result.
            IPortOutput& out = screen ? *screen : FScreen.addPort(port);
            out.finished(r);
            if (auto csv = csvOutput()) csv->finished(r);
            if (waited != FWaiting.end()) FWaiting.erase(waited);
            FRules.ended(port, TRunWord::fail, r.exitCode);
            FResults.push_back(r);
            return;
        }
        outputs.push_back(std::move(log));
    }
    outputs.push_back(csvOutput());
    TPortStart start = FSetup.start;
    start.setup.opener = handOver(std::move(tried), port, start.setup.opener);
    if (waited != FWaiting.end()) FWaiting.erase(waited);
    FRules.started(port);
    TPortRun* p = FLoop.add(port, start, std::move(outputs), screen);
    // The loop may give no run, and then runStarted is not called.
    if (p && FSetup.runStarted) FSetup.runStarted(*p, logPath);
}

void TStationRun::wait(const std::string& port, const TPortProblem& problem) {
    // Each busy try moves the next try a busyRetryMs further on.
    FRules.busy(port, FClock.nowMs());
    auto [at, first] = FWaiting.try_emplace(port);
    at->second.problem = problem;
    // A repeated busy try only updates the problem; the wait start, row, csv output and note come
    // from the first.
    if (!first) return;
    at->second.sinceMs = FClock.nowMs();
    at->second.screen = &FScreen.addPort(port);
    at->second.csv = csvOutput();
    TControllerState state;
    state.status = cWaitingText;
    at->second.screen->stateChanged(state);
    if (FSetup.waitingNote)
        FSetup.waitingNote(port, std::string(cWaitingText) +
                                     "; it is tried again every second until it opens or goes.");
}

void TStationRun::endWaiting(const std::string& port, bool cancelled) {
    const auto at = FWaiting.find(port);
    // A port without a waiting entry is ignored, so a second call does nothing.
    if (at == FWaiting.end()) return;
    TWaiting w = std::move(at->second);
    FWaiting.erase(at);
    // A cancelled wait reports cEX_CANCELLED without a problem text; otherwise cEX_PORT_NOT_READY
    // with why the port was held.
    const int reason = cancelled ? cEX_CANCELLED : cEX_PORT_NOT_READY;
    const TNotification final{cNT_ABORT, static_cast<std::int32_t>(reason)};
    const TPortResult r = unstartedResult(
        port, FSetup.start, final, abortText(reason, port),
        cancelled ? std::string() : portProblemText(w.problem, port), FClock.nowMs() - w.sinceMs);
    w.screen->finished(r);
    if (w.csv) w.csv->finished(r);
    FRules.ended(port, wordOf(r), r.exitCode);
    FResults.push_back(r);
}

void TStationRun::cancelRunning() {
    collect();
    // Cancelled runs reach the rules only at a later collect(); waiting ports end at once as
    // cancelled.
    FLoop.cancelRunning();
    for (const auto& port : FRules.waiting())
        endWaiting(port, true);
}

void TStationRun::stop() {
    collect();
    // The waits end as not ready, not as cancelled.
    for (const auto& port : FRules.stop())
        endWaiting(port);
}

void TStationRun::collect() {
    for (const auto& p : FLoop.ports())
        if (p->ended() && FTold.insert(p.get()).second) {
            const TPortResult& r = p->result();
            FRules.ended(r.port, wordOf(r), r.exitCode);
            FResults.push_back(r);
        }
}
