#include "cli/commands/sessionCommand.h"

#include "cli/commands/imageFileCheck.h"
#include "cli/commands/internMode.h"
#include "cli/output/jsonOutput.h"
#include "cli/output/logFile.h"
#include "cli/output/writeWatch.h"
#include "cli/run/hardEndNotes.h"
#include "images/uImageFile.h"
#include "serial/uPortList.h"
#include "session/uExceptions1V0.h"
#include "station/exitCodes.h"
#include "station/runLoop.h"

#include <optional>

int refuseRun(const TUpdateOptions& o, TCommandEnv& env, int exitCode, const std::string& why) {
    env.err << "tarvek2-cli: " << why << '\n' << std::flush;
    // A script that reads the JSON gets its result object also here.
    if (o.json) env.out << refusedRunJson(exitCode, why) << '\n' << std::flush;
    return exitCode;
}

int checkSessionOptions(const TUpdateOptions& o, TCommandEnv& env, bool& intern,
                        TLoadedImage& file) {
    intern = env.internMode ? env.internMode() : isInternMode();
    const std::string refusal = internModeRefusal(
        o, intern, env.internSource.empty() ? internModeSource() : env.internSource);
    if (!refusal.empty()) return refuseRun(o, env, cExitUsage, refusal);
    if (!o.file.empty()) {
        // The file is read and checked once, before any port is touched: a
        // bad image must not leave a logger switched into its bootloader
        // with nothing to write.  Every port then writes this one image,
        // the bytes that were checked.
        file = loadImage(o.file);
        if (!file.image)
            return refuseRun(o, env, cExitFailure,
                             "the image file \"" + o.file +
                                 "\" cannot be used: " + file.load.text() +
                                 ". Nothing was written; check the file name, or run "
                                 "\"tarvek2-cli check FILE\" for details.");
        if (!o.infoOnly && !file.image->ok())
            return refuseRun(o, env, imageFileExitStatus(file),
                             "the image file \"" + o.file +
                                 "\" cannot be written: " + imageFileFault(file) +
                                 ". No port was opened and no logger was touched; run "
                                 "\"tarvek2-cli check FILE\" for details.");
    }
    if (!o.logDir.empty()) {
        const std::string why = prepareLogDir(o.logDir);
        if (!why.empty())
            return refuseRun(o, env, cExitFailure,
                             "the log folder \"" + o.logDir + "\" cannot be used: " + why +
                                 ". Nothing was written.");
    }
    return -1;
}

std::function<TTermSize()> screenSize(const TRunSeams& seams) {
    if (seams.termSize) return seams.termSize;
    if (seams.width > 0) {
        const TTermSize fixed{seams.width, seams.rows > 0 ? seams.rows : TTermSize().rows};
        return [fixed] { return fixed; };
    }
    watchTerminalSize();
    return watchedTerminalSize;
}

int checkLogRoom(const TUpdateOptions& o, TCommandEnv& env, std::size_t ports) {
    if (o.logDir.empty()) return -1;
    const std::string why = logDirRoomRefusal(o.logDir, ports);
    if (why.empty()) return -1;
    return refuseRun(o, env, cExitFailure,
                     "the log folder \"" + o.logDir + "\" cannot be used: " + why +
                         ". No port was opened; make room there, or choose another folder.");
}

TPortStart portStart(const TUpdateOptions& o, bool intern, const TCommandEnv& env,
                     const TLoadedImage& file) {
    TPortStart start;
    TControllerSetup& s = start.setup;
    // "Read info only" is said by each start, not by the options.
    s.options = buildProgramOptions(optionRequest(o), intern);
    s.policy.askQuestions = false;
    s.policy.maxRestarts = o.maxRestarts;
    // A Ctrl-C is never dropped: also one given in a session that then ends
    // with a programming error ends the restarted session.
    s.policy.keepCancelOnProgRestart = true;
    // A Ctrl-C in the wait before a restart ends the run at once.
    s.policy.cancelEndsRestartWait = true;
    s.commThreadClass = env.seams.factory;
    s.opener = env.seams.opener;
    s.clock = env.seams.clock;
    start.file = o.file;
    start.image = file;
    start.infoOnly = o.infoOnly;
    return start;
}

TResultsCsvFailure csvFailure(TWrittenRecord& record) {
    return [&record](const std::string&, int error) { record.fail(TWriteError{error, false}); };
}

std::vector<std::string> listPorts(const TCommandEnv& env) {
    if (env.seams.portList) return env.seams.portList();
    std::vector<std::string> ports;
    getPortList(ports);
    return ports;
}

int runSessionCommand(const TUpdateOptions& o, TCommandEnv& env) {
    if (const std::string why = sessionOptionsProblem(o); !why.empty())
        return refuseRun(o, env, cExitUsage, why);
    // One device, one session: a second session on it would find the port
    // held by the first and take that for another program.
    const TRepeatedPort twice = repeatedPort(o.ports);
    if (!twice.again.empty())
        return refuseRun(o, env, cExitUsage,
                         "the port \"" + twice.first + "\" is given twice" +
                             (twice.again != twice.first
                                  ? ", also as \"" + twice.again + "\", a name of the same device"
                                  : std::string()) +
                             "; give each logger's port once.");
    bool intern = false;
    TLoadedImage file;
    if (const int refused = checkSessionOptions(o, env, intern, file); refused >= 0) return refused;

    // What the run writes, and whether each record came out whole:
    // standard output, then every log file.
    TRecordWatch records;
    TWatchedStream out(env.out, records.add("to standard output", true));

    const std::vector<std::string> ports = o.allPorts ? listPorts(env) : o.ports;
    if (ports.empty()) {
        const std::string what = "USB serial port found. Plug in the loggers' cables (a port "
                                 "appears a few seconds later), then start again.";
        env.err << "tarvek2-cli: no " << what << '\n';
        // A script that reads the JSON gets its result object also here.
        if (o.json) out << noPortResultJson("No " + what) << '\n' << std::flush;
        env.err << records.takeNotes() << std::flush;
        return cEX_PORT_NOT_READY;
    }
    if (const int refused = checkLogRoom(o, env, ports.size()); refused >= 0) return refused;
    // Every log file is there before the first session starts.
    std::vector<std::unique_ptr<IPortOutput>> logs(ports.size());
    std::vector<std::string> logPaths(ports.size());
    if (!o.logDir.empty())
        for (std::size_t i = 0; i < ports.size(); ++i) {
            std::string why;
            logs[i] = openLogFile(o.logDir, ports[i], why, records, &logPaths[i]);
            if (!logs[i])
                return refuseRun(o, env, cExitFailure,
                                 "the log file of " + ports[i] + ": " + why +
                                     ". Nothing was written.");
        }

    IClock& clock = env.seams.clock ? *env.seams.clock : systemClock();
    TScreenSetup screenSetup;
    screenSetup.mode = o.json    ? TScreenMode::json
                       : o.quiet ? TScreenMode::quiet
                                 : TScreenMode::text;
    screenSetup.terminal = env.terminal;
    screenSetup.severalPorts = o.allPorts || ports.size() > 1;
    screenSetup.clock = &clock;
    screenSetup.size = screenSize(env.seams);
    screenSetup.records = &records;
    const auto screen = makeRunScreen(screenSetup, out, env.err);

    const TPortStart start = portStart(o, intern, env, file);
    // The record of the shift: one line per logger in results.csv.
    std::optional<TResultsCsv> csv;
    TWrittenRecord* csvRecord = nullptr;
    if (!o.logDir.empty() && !o.infoOnly) {
        csv.emplace(o.logDir);
        csvRecord = &records.add("the results file " + csv->path(), false);
    }
    std::vector<TPortResult> results;
    {
        TRunLoop loop(*screen, env.bCancel, clock, env.seams.idleEvery);
        for (std::size_t i = 0; i < ports.size(); ++i) {
            std::vector<std::unique_ptr<IPortOutput>> outputs;
            outputs.push_back(std::move(logs[i]));
            if (csv) outputs.push_back(resultsCsvOutput(*csv, csvFailure(*csvRecord)));
            TPortRun* p = loop.add(ports[i], start, std::move(outputs));
            if (p && !logPaths[i].empty()) keepHardEndNote(*p, logPaths[i]);
        }
        loop.runToEnd();
        results = loop.results();
    }
    // The summary, and the notes of records found incomplete, the last
    // flush of standard output included.
    screen->ended(results);
    return withRecordStatus(runExitStatus(results), records.incomplete());
}
