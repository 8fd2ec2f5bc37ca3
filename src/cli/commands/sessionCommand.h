// The session commands "update", "info" and "station" from parsed options to
// exit status, with the program's surroundings passed in so that tests can
// run them in-process.
#pragma once

#include "cli/commands/updateOptions.h"
#include "cli/output/runScreen.h"
#include "cli/output/writeWatch.h"
#include "serial/uPortWatcher.h"
#include "station/portRun.h"
#include "station/resultsCsv.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Seams for tests; the defaults are the real ones.
struct TRunSeams {
    IClock* clock = nullptr;    // the run's clock; nullptr: the system clock
    TPortOpener opener;         // empty: the real serial port (called with each port's name)
    TCommThreadFactory factory; // empty: CommThreadClass
    // The USB serial ports (--all, station); empty: getPortList.
    std::function<std::vector<std::string>()> portList;
    // The hot-plug events of station; empty: the platform's.
    TPortEventsFactory portEvents;
    std::chrono::milliseconds idleEvery{cRedrawEveryMs}; // the screen's redraws
    // The terminal's size: termSize when given, else width x rows (24 rows
    // unless given) when width is, else the terminal's own, followed as it
    // changes.
    std::function<TTermSize()> termSize;
    int width = 0;
    int rows = 0;
};

// The terminal's size as the screen asks for it (TRunSeams::termSize).
std::function<TTermSize()> screenSize(const TRunSeams& seams);

struct TCommandEnv {
    std::ostream& out;
    std::ostream& err;
    std::function<bool()> internMode; // empty: the current user's switch
    std::string internSource;         // empty: where the switch lives here
    bool terminal = false;            // standard output and error are a terminal
    const std::atomic<bool>& bCancel; // set by Ctrl-C
    TRunSeams seams;
};

int runSessionCommand(const TUpdateOptions& o, TCommandEnv& env);

// --- shared with "station" --------------------------------------------------

// Ends a run before any port: the note why on env.err and, with --json, its
// result object on env.out (refusedRunJson()).  Returns exitCode.
int refuseRun(const TUpdateOptions& o, TCommandEnv& env, int exitCode, const std::string& why);

// Refuses what must not run (relaxing options outside the internal mode, an
// image file that cannot be read or whose image the check refuses, a log
// folder that cannot be made) with a message on env.err; the exit status
// then, or -1 to go on.  intern gets the internal mode, file the image of
// --file, read once.
int checkSessionOptions(const TUpdateOptions& o, TCommandEnv& env, bool& intern,
                        TLoadedImage& file);

// Refuses a log folder without room for the log files of ports ports, before
// any port opens (the message on env.err); the exit status then, or -1 to
// go on.
int checkLogRoom(const TUpdateOptions& o, TCommandEnv& env, std::size_t ports);

// What every port of the run starts with: the controller's options and the
// command line's policy (no question, --max-restarts, a Ctrl-C never
// dropped), the image of --file, and the seams.
TPortStart portStart(const TUpdateOptions& o, bool intern, const TCommandEnv& env,
                     const TLoadedImage& file);

std::vector<std::string> listPorts(const TCommandEnv& env);

// A line of results.csv that was not written makes record incomplete: the
// screen tells it with the run's other failed writes, and the exit status
// says so.
TResultsCsvFailure csvFailure(TWrittenRecord& record);
