#include "cli/commands/stationCommand.h"

#include "cli/output/liveArea.h"
#include "cli/output/logFile.h"
#include "cli/output/outputNotes.h"
#include "cli/output/progressBar.h"
#include "cli/output/writeWatch.h"
#include "cli/run/hardEndNotes.h"
#include "cli/run/hotPlugFallback.h"
#include "serial/uPortPattern.h"
#include "serial/uPortWatcher.h"
#include "station/exitCodes.h"
#include "station/runLoop.h"
#include "station/stationRun.h"
#include "station/tallyLine.h"

#include <cstddef>
#include <ostream>
#include <utility>

namespace {

std::string greeting(const TUpdateOptions& o) {
    std::string which = "each USB serial port that appears";
    if (!o.ports.empty()) {
        std::string patterns;
        for (const auto& p : o.ports)
            patterns += (patterns.empty() ? "" : ", ") + p;
        which = "each port of " + patterns + " that appears";
    }
    const std::string until = o.count > 0
                                  ? " Ends after " + std::to_string(o.count) +
                                        (o.count == 1 ? " logger" : " loggers") + ", or at Ctrl-C."
                                  : " Press Ctrl-C to stop.";
    return "waiting for loggers: " + which + " is updated once while it stays plugged in." + until;
}

// A note of the station's own on standard error, broken between words to
// width (0: one line).
void tellNote(std::ostream& err, const std::string& note, std::size_t width) {
    for (const auto& line : noteLines({note}, width))
        err << line << '\n';
    err << std::flush;
}

} // namespace

int runStationCommand(const TUpdateOptions& o, TCommandEnv& env) {
    bool intern = false;
    TLoadedImage file; // station writes the built-in images only
    if (const int refused = checkSessionOptions(o, env, intern, file); refused >= 0) return refused;
    // Room for one logger's log at the start; the room a later one finds is
    // watched as its log is written.
    if (const int refused = checkLogRoom(o, env, 1); refused >= 0) return refused;
    TRecordWatch records;
    TWatchedStream out(env.out, records.add("to standard output", true));

    IClock& clock = env.seams.clock ? *env.seams.clock : systemClock();
    const std::int64_t startMs = clock.nowMs();
    TScreenSetup screenSetup;
    screenSetup.terminal = env.terminal;
    screenSetup.station = true;
    screenSetup.clock = &clock;
    screenSetup.size = screenSize(env.seams);
    screenSetup.records = &records;
    const auto screen = makeRunScreen(screenSetup, out, env.err);

    // The ports to watch: those that the patterns name, or the USB serial
    // ports; a test hands in its own list.
    const std::vector<std::string> patterns = o.ports;
    std::function<std::vector<std::string>()> list = [&env] { return listPorts(env); };
    if (!patterns.empty() && !env.seams.portList)
        list = [patterns] {
            std::vector<std::string> sl;
            getMatchingPorts(patterns, sl);
            return sl;
        };
    std::unique_ptr<IPortEvents> events;
    if (env.seams.portEvents)
        events = env.seams.portEvents();
    else if (!patterns.empty())
        events = makePatternPortEvents(patterns);

    // Notes and the tally are broken to the terminal's width where one
    // shows them.
    const auto width = [&] { return env.terminal ? maxLineLength(screenSetup.size()) : 0; };
    tellNote(env.err, greeting(o), width());
    TRunLoop loop(*screen, env.bCancel, clock, env.seams.idleEvery);
    TPortWatcher watcher([&list](std::vector<std::string>& sl) { sl = list(); }, std::move(events));
    if (watcher.start() == TPortWatchMode::rescan)
        tellNote(env.err, hotPlugFallbackNote(watcher.rescanEveryMs(), !patterns.empty()), width());

    TStationRunSetup setup;
    setup.start = portStart(o, intern, env, file);
    setup.count = o.count;
    setup.logDir = o.logDir;
    setup.listPorts = list;
    if (!env.seams.portList) setup.instanceOf = portInstance;
    // Off a terminal a port that waits is told on the error stream; on one
    // its live line says so.
    if (!env.terminal)
        setup.waitingNote = [&env](const std::string& port, const std::string& text) {
            env.err << port << "\t" << cNotePrefix << text << '\n' << std::flush;
        };
    if (!o.logDir.empty()) {
        setup.csvFailed =
            csvFailure(records.add("the results file " + TResultsCsv(o.logDir).path(), false));
        setup.openLog = [&records, dir = o.logDir](const std::string& port, std::string& why,
                                                   std::string& path) {
            return openLogFile(dir, port, why, records, &path);
        };
        setup.runStarted = [](TPortRun& run, const std::string& logPath) {
            if (!logPath.empty()) keepHardEndNote(run, logPath);
        };
    }
    TStationRun station(std::move(setup), loop, *screen, clock);

    while (!loop.interrupted() && !station.done()) {
        station.look(watcher.changed(clock.nowMs()));
        loop.step();
    }
    station.stop();
    loop.runToEnd();
    station.collect();

    const auto& results = station.results();
    screen->ended(results);
    const TStationTally& t = station.rules().tally();
    out << tallyText(TTally{t.pass, t.fail, t.cancelled}, clock.nowMs() - startMs, width())
        << std::flush;
    env.err << records.takeNotes() << std::flush;
    return withRecordStatus(station.rules().exitStatus(), records.incomplete());
}
