// "station" on the command line: the station's rules (stationRules.h) bound
// to the port list, the run loop and the screen.  Each look reads the list
// where it may have changed (and at least once a second), tries the ports
// that are due, starts the run of each that opens, shows the ports that
// wait while another program holds them, and tells the rules of every run
// that ended.
#pragma once

#include "cli/output/resultsCsv.h"
#include "cli/output/runScreen.h"
#include "cli/output/writeWatch.h"
#include "cli/run/portHandOver.h"
#include "cli/run/runLoop.h"
#include "cli/run/stationRules.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

struct TStationRunSetup {
    TPortStart start; // what every port's run starts with
    int count = 0;    // loggers to update; 0 without a limit
    // Each run's log file and the line of results.csv go there; empty: none.
    std::string logDir;
    std::function<std::vector<std::string>()> listPorts; // the ports present
    // What a port's name stands for now (portInstance); empty: names only.
    std::function<std::string(const std::string&)> instanceOf;
    // A port that waits is told on the error stream (off a terminal; on one
    // its live line says so).
    bool waitingNotes = true;
    TResultsCsvFailure csvFailed;    // a line of results.csv that was not written
    TRecordWatch* records = nullptr; // watches the writes of the log files
};

class TStationRun {
  public:
    TStationRun(TStationRunSetup setup, TRunLoop& loop, IRunScreen& screen, IClock& clock,
                std::ostream& err);
    ~TStationRun();

    // One look; listChanged: the port watcher told of a change.
    void look(bool listChanged);
    // Ctrl-C: nothing more starts; the ports that still wait end without
    // their update.
    void stop();
    // Takes the results of the runs that ended (once the loop ran to its end).
    void collect();

    // As many loggers as --count asked for have their results.
    bool done() const { return FRules.done(); }
    const TStationRules& rules() const { return FRules; }
    // Every port's result, in the order the results came.
    const std::vector<TPortResult>& results() const { return FResults; }

  private:
    struct TWaiting {
        IPortOutput* screen = nullptr; // the port's live line
        std::unique_ptr<IPortOutput> csv;
        std::int64_t sinceMs = 0;
        TPortProblem problem;
    };

    std::vector<TPortSighting> sightings() const;
    void tryDue();
    void startRun(const std::string& port, TPortTry tried);
    void wait(const std::string& port, const TPortProblem& problem);
    // A port that waited ends without its update.
    void endWaiting(const std::string& port);
    std::unique_ptr<IPortOutput> csvOutput() const;

    TStationRunSetup FSetup;
    TRunLoop& FLoop;
    IRunScreen& FScreen;
    IClock& FClock;
    std::ostream& FErr;
    TStationRules FRules;
    std::optional<TResultsCsv> FCsv;
    std::optional<std::int64_t> FLastLook;
    std::map<std::string, TWaiting> FWaiting;
    std::set<const TCliPort*> FTold; // runs whose end the rules know
    TRecordWatch FOwnRecords;        // where the setup gives none
    std::vector<TPortResult> FResults;
};
