/*
 * Draws one progress line through TLiveArea. update() stores the controller's figures, and
 * redraw() combines them with the clock's time into the text that progressBarText() builds.
 * Drawing happens at most once per cRedrawEveryMs unless forced, and not at all when the same text
 * is already on the screen.
 */
#include "cli/output/progressBar.h"

#include "cli/output/portLine.h"
#include "controller/uTimeLeft.h"

#include <algorithm>

namespace {

constexpr std::size_t cMostCells = 40;
constexpr std::size_t cFewestCells = 10;

} // namespace

std::string progressBarText(int percent, std::int64_t elapsedMs, std::int64_t remainingMs,
                            std::size_t maxLength) {
    const std::string tail = " " + percentText(percent) + "  " + elapsedText(elapsedMs) +
                             " elapsed  " + timeLeftField(remainingMs) + " left";
    // The bar takes the room the times leave, within its bounds.
    const std::size_t room = maxLength > tail.size() + 2 ? maxLength - tail.size() - 2 : 0;
    // For example, with maxLength 80 and a 30-character tail the room is 48, so the bar gets 40
    // cells, 42 characters with its brackets; with room under 10 there is no bar, only the tail.
    std::string text = room >= cFewestCells ? barText(percent, std::min(room, cMostCells)) : "";
    text += tail;
    return text.substr(0, maxLength);
}

TProgressBar::TProgressBar(std::ostream& err, IClock& clock, TTermSizeSource size)
    : FArea(err, std::move(size)), FClock(clock), FStart(clock.nowMs()) {}

void TProgressBar::update(int percent, std::int64_t remainingMs, std::int64_t estimatedAtMs) {
    FPercent = std::clamp(percent, 0, 100);
    FRemainingMs = remainingMs;
    FEstimatedAtMs = estimatedAtMs;
}

void TProgressBar::redraw(bool force) {
    const std::int64_t now = FClock.nowMs();
    // FLastDraw of -1 means nothing has been drawn yet, so the first call always draws.
    if (!force && FLastDraw >= 0 && now - FLastDraw < cRedrawEveryMs) return;
    FLastDraw = now;
    const std::string text =
        progressBarText(FPercent, now - FStart, remainingMsAt(FRemainingMs, FEstimatedAtMs, now),
                        FArea.maxLength());
    if (FArea.shown() && text == FText) return; // already on the screen
    FArea.draw({text});
    FText = text;
}

void TProgressBar::clear() {
    FArea.clear();
    // The text is emptied so that the next redraw draws again even when its text is the same.
    FText.clear();
}

int terminalWidth() {
    return terminalSize().columns;
}
