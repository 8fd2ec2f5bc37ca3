// A run of several ports: one update controller per port (TPortRun), all
// driven from one thread (the CLI's during "update", "info" and "station";
// the station window's).  Each step hands the next notification from the
// shared queue to its port's controller, runs the restart timers that are
// due, passes a Ctrl-C on to every port as "Cancel" (the sessions
// themselves saw it at once, through their cancel flags: this tells the
// outputs and cancels waiting restarts), and lets the view redraw.
#pragma once

#include "station/portRun.h"
#include "station/runView.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class TRunLoop {
  public:
    // interrupted: set by the cancel handler (Ctrl-C, SIGTERM, SIGHUP).  clock: the run's clock
    // (the restart timers' deadlines); the ports' setups use the same one.
    TRunLoop(IRunView& screen, const std::atomic<bool>& interrupted, IClock& clock,
             std::chrono::milliseconds idleEvery = std::chrono::milliseconds(cRedrawEveryMs));
    ~TRunLoop(); // ends the ports (their controllers cancel and join) first

    // A port whose run starts now; outputs: further outputs (its log file,
    // its line of results.csv), nullptr entries left out; screen: the
    // screen's output for the port where the caller made it already (a
    // station's port that waited), else one is made.  After a Ctrl-C no port
    // is added.
    TPortRun* add(const std::string& port, const TPortStart& start,
                  std::vector<std::unique_ptr<IPortOutput>> outputs = {},
                  IPortOutput* screen = nullptr);
    TPortRun* add(const std::string& port, const TPortStart& start,
                  std::unique_ptr<IPortOutput> log);
    // Handles what is due, waiting at most the idle time.
    void step();
    // Handles what is due without waiting: a window's loop calls it when the
    // queue's wake() told of a notification, and on its timer.
    void pump();
    // "Cancel" of every port whose run goes on, as a Ctrl-C does, but the
    // run goes on: ports added later start as usual.
    void cancelRunning();
    // Called on the posting thread after each notification is queued (a
    // window posts itself a message); set before the first port is added.
    void onWake(std::function<void()> wake) { FQueue.onPost(std::move(wake)); }
    // Steps until every port has ended.
    void runToEnd();

    bool allEnded() const;
    bool interrupted() const { return FCancelSeen; }
    const std::vector<std::unique_ptr<TPortRun>>& ports() const { return FPorts; }
    std::vector<TPortResult> results() const;

  private:
    // Passes a Ctrl-C on to every port, once.
    void checkInterrupt();
    void handle(std::optional<TTaggedNotification> t);
    void afterNotifications();

    IRunView& FScreen;
    const std::atomic<bool>& FInterrupted;
    IClock& FClock;
    std::chrono::milliseconds FIdleEvery;
    TNotifyQueue FQueue;
    bool FCancelSeen = false;
    std::int64_t FLastIdle = -1;
    std::vector<std::unique_ptr<IPortOutput>> FLogs; // outlive the ports
    std::vector<std::unique_ptr<TPortRun>> FPorts;
};

// The exit status of a run: 0 when every port succeeded, else the status of
// the first port (in the order given) that did not.
int runExitStatus(const std::vector<TPortResult>& results);
