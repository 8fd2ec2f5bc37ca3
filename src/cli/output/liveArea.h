// The lines at the bottom of a terminal that are drawn again and again in
// place (the live lines of several ports, or one port's bar), and the text
// printed above them.  A redraw goes up to the first of them and writes each
// over the one before (cursor up, the line, erase to its end; rows left over
// are erased a row at a time, never as the display), so nothing of them
// reaches the scrollback: there are never more of them than the screen
// holds below its top row, and no line is wider than the terminal less one
// column (a wider one would go on in the next row, and the cursor would no
// longer come back to the first).  When the terminal has become narrower,
// the lines drawn at the old width take the rows a reflowing terminal gives
// them now.
#pragma once

#include "cli/output/terminalSize.h"
#include "station/runView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The pace of the live lines' redraws: a draw is due at the first call, when
// forced, or once cRedrawEveryMs have passed since the last draw.
class TRedrawPace {
  public:
    // True when a draw is due at nowMs; the draw is then taken as done.
    bool due(std::int64_t nowMs, bool force) {
        if (!force && FLastDraw >= 0 && nowMs - FLastDraw < cRedrawEveryMs) return false;
        FLastDraw = nowMs;
        return true;
    }

  private:
    std::int64_t FLastDraw = -1;
};

// Where the live lines learn the terminal's size: asked at every draw.
using TTermSizeSource = std::function<TTermSize()>;

// The longest line a terminal of that size shows whole and in its row: one
// less than its width, so that the cursor never waits beyond the last
// column.
inline std::size_t maxLineLength(const TTermSize& size) {
    return static_cast<std::size_t>(std::max(size.columns - 1, 1));
}

class TLiveArea {
  public:
    TLiveArea(std::ostream& err, TTermSizeSource size);

    // The size now.
    TTermSize size();
    // The longest line that is drawn whole (maxLineLength()).
    std::size_t maxLength() { return maxLineLength(size()); }
    // How many lines the area may hold: the screen's rows less the cursor's.
    std::size_t room() { return static_cast<std::size_t>(std::max(size().rows - 1, 1)); }

    // Draws lines (each cut to maxLength) in place of those drawn before.
    void draw(const std::vector<std::string>& lines);
    // Takes the area off the screen; the cursor is where its first line was,
    // so that what is printed next stands above the area's next draw.
    void clear();
    bool shown() const { return !FShown.empty(); }

  private:
    // The rows the lines on the screen take now.
    std::size_t shownRows() const;
    // Up to the first line of the area, at its start.
    std::string toTop() const;

    std::ostream& FErr;
    TTermSizeSource FSource;
    TTermSize FSize;                 // as last asked
    std::vector<std::string> FShown; // the lines on the screen now
    int FShownWidth = 0;             // the width they were drawn at
};
