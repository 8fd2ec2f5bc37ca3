// A station: its rules (stationRules.h) bound to the port list, the run loop
// and a view (tarvek2-cli's screen, the station window).  Each look reads
// the list where it may have changed (and at least once a second), tries the
// ports that are due, starts the run of each that opens with its log and its
// line of results.csv, shows the ports that wait while another program holds
// them, and tells the rules of every run that ended.  The front ends only
// call it and show what it tells their view.
#pragma once

#include "station/portHandOver.h"
#include "station/resultsCsv.h"
#include "station/runLoop.h"
#include "station/stationRules.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct TStationRunSetup {
    TPortStart start; // what every port's run starts with
    int count = 0;    // loggers to update; 0 without a limit
    // results.csv goes there; empty: none.
    std::string logDir;
    // Opens the log of a port's run; nullptr (why: the reason) when it
    // cannot, and the port is then let go untouched: no update goes
    // unrecorded.  path: the file's.  Empty: no logs.
    std::function<std::unique_ptr<IPortOutput>(const std::string& port, std::string& why,
                                               std::string& path)>
        openLog;
    // A port's run started, with its log at logPath (empty: none).
    std::function<void(TPortRun& run, const std::string& logPath)> runStarted;
    std::function<std::vector<std::string>()> listPorts; // the ports present
    // What a port's name stands for now (portInstance); empty: names only.
    std::function<std::string(const std::string&)> instanceOf;
    // A port began to wait while another program holds it: text, once (its
    // row in the view says so too).
    std::function<void(const std::string& port, const std::string& text)> waitingNote;
    TResultsCsvFailure csvFailed; // a line of results.csv that was not written
};

class TStationRun {
  public:
    TStationRun(TStationRunSetup setup, TRunLoop& loop, IRunView& view, IClock& clock);
    ~TStationRun();

    // One look; listChanged: the port watcher told of a change.
    void look(bool listChanged);
    // Ctrl-C: nothing more starts; the ports that still wait end without
    // their update.
    void stop();
    // "Cancel all": every run that goes on is cancelled and every port that
    // waits ends without its update, but the station goes on: a logger
    // plugged in later is updated, and a port that was cancelled only after
    // it has gone and come back.
    void cancelRunning();
    // Takes the results of the runs that ended (once the loop ran to its end).
    void collect();

    // A run goes on or a port waits.
    bool busy() const { return !FRules.idle(); }
    // Where results.csv is written; empty: nowhere.
    std::string resultsPath() const { return FCsv ? FCsv->path() : std::string(); }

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
    // A port that waited ends without its update: it went, or the station
    // stopped (reason 10), or the operator cancelled it.
    void endWaiting(const std::string& port, bool cancelled = false);
    std::unique_ptr<IPortOutput> csvOutput() const;

    TStationRunSetup FSetup;
    TRunLoop& FLoop;
    IRunView& FScreen;
    IClock& FClock;
    TStationRules FRules;
    std::optional<TResultsCsv> FCsv;
    std::optional<std::int64_t> FLastLook;
    std::map<std::string, TWaiting> FWaiting;
    std::set<const TPortRun*> FTold; // runs whose end the rules know
    std::vector<TPortResult> FResults;
};
