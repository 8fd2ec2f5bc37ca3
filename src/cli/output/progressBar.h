// The live progress bar of one port's update on a terminal: one line on
// standard error below the report lines, drawn in place (liveArea.h),
// showing the percent, the time since the start and the controller's
// estimate of the time left.
#pragma once

#include "cli/output/liveArea.h"
#include "session/uClock.h"

#include <cstdint>
#include <ostream>
#include <string>

// The bar's text, at most maxLength characters.  remainingMs < 0: not known
// yet.
std::string progressBarText(int percent, std::int64_t elapsedMs, std::int64_t remainingMs,
                            std::size_t maxLength);

class TProgressBar {
  public:
    TProgressBar(std::ostream& err, IClock& clock, TTermSizeSource size);

    // What the update controller says: the progress bar's position and the
    // time left (-1 while unknown) as estimated at estimatedAtMs on the
    // clock; the bar counts it down from there.
    void update(int percent, std::int64_t remainingMs, std::int64_t estimatedAtMs);
    // Draws when something changed or time passed, at most five times a second
    // unless forced.
    void redraw(bool force = false);
    // Takes the bar off the screen, so that a report line can be printed
    // where it stood.
    void clear();
    // The longest line the terminal shows whole now.
    std::size_t maxLength() { return FArea.maxLength(); }

  private:
    TLiveArea FArea;
    IClock& FClock;
    std::int64_t FStart;
    int FPercent = 0;
    std::int64_t FRemainingMs = -1;
    std::int64_t FEstimatedAtMs = 0;
    std::int64_t FLastDraw = -1;
    std::string FText; // on the screen now; empty: none
};

// Columns of the terminal on standard error (terminalSize()).
int terminalWidth();
