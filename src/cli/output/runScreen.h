// The screen of a whole run: it makes the output of each port and prints
// what belongs to the run, not to one port (the cancel note, the summary).
#pragma once

#include "cli/output/liveArea.h"
#include "cli/output/writeWatch.h"
#include "session/uClock.h"
#include "station/runView.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class IRunScreen : public IRunView {
  public:
    // Every port's run has ended (results in the order the ports were added):
    // the summary, standard output flushed, the last notes of failed writes.
    virtual void ended(const std::vector<TPortResult>& results) = 0;
};

enum class TScreenMode { text, json, quiet };

struct TScreenSetup {
    TScreenMode mode = TScreenMode::text;
    bool terminal = false; // standard output and error are a terminal
    // Several ports (or --all): report lines prefixed with the port and a
    // tab, live lines on a terminal, the summary at the end.
    bool severalPorts = false;
    // "station": ports come and go; one result line per port as it ends (a
    // row of the summary table), no summary.
    bool station = false;
    IClock* clock = nullptr; // for the live lines and the bar
    // The terminal's size now, asked at every draw; empty: 80 x 24.
    std::function<TTermSize()> size;
    // The run's records: a write that failed is told on standard error when
    // it is found, a few times a second and at the end, after the last
    // flush of standard output.  nullptr: none watched.
    TRecordWatch* records = nullptr;
};

// The setup's terminal size (80 x 24 where it has none).
std::function<TTermSize()> screenSize(const TScreenSetup& setup);

std::unique_ptr<IRunScreen> makeRunScreen(const TScreenSetup& setup, std::ostream& out,
                                          std::ostream& err);
