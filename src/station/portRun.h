// One port of a run of several (tarvek2-cli's update, the station of every
// front end): the update controller of that port and the run's side of it
// (IUpdateFrontEnd).  The controller decides everything about the sessions;
// this class asks nothing (the policy has no questions), carries the
// notifications from the shared queue to the controller, keeps the restart
// timer as a deadline on the run's clock, and hands what the controller
// shows to the port's outputs.  Everything but the queue's post runs on the
// run's thread (the CLI's, or a window's).
#pragma once

#include "controller/uUpdateController.h"
#include "station/cancelFlags.h"
#include "station/notifyQueue.h"
#include "station/portOutput.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What every port of a run starts with.
struct TPortStart {
    TControllerSetup setup; // options, policy and the seams for tests
    std::string file;       // an image file for the file slot; empty: the built-in images
    TLoadedImage image;     // that file, read once for every port of the run
    bool infoOnly = false;
};

class TPortRun final : public IUpdateFrontEnd {
  public:
    // Sessions post to queue under the tag index.
    TPortRun(std::string port, int index, TNotifyQueue& queue, const TPortStart& start);
    ~TPortRun() override;

    void addOutput(IPortOutput& output) { FOutputs.push_back(&output); }
    // Told what became of the logger so far (an outcome as if the run were
    // cancelled now) whenever that changes, until the run ends; then the
    // watcher is let go.  tarvek2-cli keeps the last word of the port's log
    // at a hard end up to date with it.
    using TFateWatcher = std::function<void(const TSessionOutcome&)>;
    void watchFate(TFateWatcher watcher);
    // Starts the first session; false when none started (the controller
    // then reported the refused start as the port's outcome).
    bool start();
    // Ctrl-C (or another request to stop) as the run loop passes it on:
    // "Cancel" of this port's controller and its outputs, once.
    void cancel();
    void notify(const TNotification& n);
    // Runs the restart timer when its deadline has come; the deadline, if any.
    void checkTimer(std::int64_t nowMs);
    std::optional<std::int64_t> deadline() const { return FDeadline; }
    void idle();

    const std::string& port() const { return FPort; }
    bool ended() const { return FResult.has_value(); }
    // A session thread runs (not ended, and no restart waiting on the timer).
    bool sessionRunning() const { return !ended() && !FDeadline; }
    const TPortResult& result() const { return *FResult; }

    // IUpdateFrontEnd
    void render(const TControllerState& state) override;
    void addReport(const TReportLine& line) override;
    void clearReport() override {}
    void showInfo(const std::string&) override {} // shown as a line by notified()
    bool confirm(const std::string&) override { return true; }
    void beep() override {}
    void startTimer(int ms) override;
    void stopTimer() override { FDeadline.reset(); }
    INotifySink& notifySink() override { return FSink; }
    void notified(const TNotification& n, const TNotifyRendering& r) override;
    void sessionEnded(const TSessionOutcome& outcome) override;

  private:
    void followFate();

    // The sessions' cancel flag, where a signal reaches it at once; it
    // outlives the controller and so every session of this port.
    TCancelFlag FCancelFlag;
    std::string FPort;
    TPortStart FStart;
    IClock& FClock;
    TTaggedSink FSink;
    std::vector<IPortOutput*> FOutputs;
    std::optional<std::int64_t> FDeadline;
    bool FCancelled = false;
    std::optional<TPortResult> FResult;
    TFateWatcher FFateWatcher;
    std::optional<std::pair<TLoggerFate, int>> FFateTold; // the fate and image last told
    std::unique_ptr<TUpdateController> FController;       // last: ends its session first
};

// The result of a port whose run never started: the station tried it and
// another program held it until it went or the station stopped (final: an
// abort with reason 10, hint: the cause), or its log file could not be
// written (text: why).  The logger was not touched.  It ended now, elapsedMs
// after it was first tried.
TPortResult unstartedResult(const std::string& port, const TPortStart& start,
                            const TNotification& final, const std::string& text,
                            const std::string& hint, std::int64_t elapsedMs);
