// The station as a window shows it: one row per port that has had a logger,
// the tally and the place of results.csv.  It binds the station (stationRun.h,
// whose rules decide everything) to a view of rows, and writes a log per
// logger and results.csv into the station's folder.  A window's thread drives
// it: look() on its timer and when the port list changed, pump() when the
// wake that onWake() set was called from a session's thread.  Qt-free; both
// desktop programs render it the same way.
#pragma once

#include "session/uClock.h"
#include "station/runLoop.h"
#include "station/stationRun.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One port's row.
struct TStationRow {
    std::string port;
    std::string logger;              // its class and print, and the version it reported first
    std::string image;               // the image chosen for it
    int progress = 0;                // 0..100
    std::string timeLeft;            // "0:16" while it is written; empty where unknown
    std::string word;                // "PASS", "FAIL", "CANCELLED"; empty while the run goes on
    std::string text;                // the status while it runs, the result's text at the end
    std::string time;                // the time of day it started, then the time it ended
    std::vector<std::string> report; // its report, one stamped line each
    bool ended() const { return !word.empty(); }
};

// The restarts of one logger's run after a communication error, before its
// row ends FAIL: as many as tarvek2-cli allows without --max-restarts.
inline constexpr int cStationMaxRestarts = 3;

struct TStationDeskSetup {
    TPortStart start; // every port's run: the built-in images, no questions
    // The logs and results.csv go there; empty: none.
    std::string folder;
    // The ports watched: those the patterns name (wildcards), or without
    // patterns the USB serial ports.
    std::vector<std::string> patterns;
    // Seams for tests: the ports present now, and what a name stands for
    // (empty: the real ones).
    std::function<std::vector<std::string>()> listPorts;
    std::function<std::string(const std::string&)> instanceOf;
};

class TStationDesk final : private IRunView {
  public:
    TStationDesk(TStationDeskSetup setup, IClock& clock);
    ~TStationDesk() override; // cancels every run and waits for its port to close

    // Called on a session's thread when a notification came and none waits
    // for pump() yet (one wake for a burst of records, so that the window's
    // paint and timer are not starved); the window then calls pump() on its
    // own thread.  Set before the first look().
    void onWake(std::function<void()> wake);
    // The window's timer (a few times a second) and the port list's changes.
    void look(bool listChanged);
    // Hands the notifications that came to the rows.
    void pump();
    // "Cancel all": every run that goes on is cancelled, every port that
    // waits ends; the station goes on watching.
    void cancelAll();
    // A run goes on or a port waits: closing asks, and waits for the end.
    bool busy() const { return FStation.busy() || !FLoop.allEnded(); }

    const std::vector<TStationRow>& rows() const { return FRows; }
    // Counts every change of the rows, so a view redraws only what changed.
    std::uint64_t changes() const { return FChanges; }
    // "2 PASS, 1 FAIL, 0 CANCELLED in 41 s".
    std::string tallyText() const;
    // Where results.csv is written; empty: nowhere.
    std::string resultsPath() const { return FStation.resultsPath(); }

  private:
    class TRowOutput;
    // IRunView
    IPortOutput& addPort(const std::string& port) override;
    void cancelling() override {}
    void idle() override;

    IClock& FClock;
    std::int64_t FStartMs;
    std::atomic<bool> FNoInterrupt{false}; // the window's runs stop by cancelAll()
    std::atomic<bool> FWakePending{false}; // a wake was given and pump() has not run since
    std::vector<TStationRow> FRows;
    std::vector<std::unique_ptr<TRowOutput>> FOutputs;
    std::uint64_t FChanges = 0;
    std::string FRecordNote; // the first write of a log or results.csv that failed
    TRunLoop FLoop;
    TStationRun FStation;
};

// A desktop program's station: every port's run writes the built-in images
// with every check on and asks nothing, a cancel also ends a restart wait,
// a logger that does not answer is tried cStationMaxRestarts more times;
// the ports are those of "ports:" (args, the program first), the folder
// defaultStationFolder().  clock: the runs' (empty: the system's).
TStationDeskSetup stationDeskSetup(const std::vector<std::string>& args, IClock* clock = nullptr);

// The station's folder when none is given: "Tarvek2 station" in the user's
// documents (Windows), $XDG_DATA_HOME/tarvek2/station (Linux).
std::string defaultStationFolder();
