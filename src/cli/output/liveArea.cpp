#include "cli/output/liveArea.h"

#include <algorithm>
#include <utility>

TLiveArea::TLiveArea(std::ostream& err, TTermSizeSource size)
    : FErr(err), FSource(std::move(size)), FSize(FSource()), FShownWidth(FSize.columns) {}

TTermSize TLiveArea::size() {
    FSize = FSource();
    return FSize;
}

std::size_t TLiveArea::shownRows() const {
    // A line drawn at a wider width now takes as many rows as the terminal
    // needs for it.
    const auto width = static_cast<std::size_t>(std::max(FSize.columns, 1));
    std::size_t rows = 0;
    for (const auto& l : FShown)
        rows +=
            l.size() <= width || FSize.columns >= FShownWidth ? 1 : (l.size() + width - 1) / width;
    return rows;
}

std::string TLiveArea::toTop() const {
    const std::size_t rows = shownRows();
    return rows == 0 ? "\r" : "\r\x1b[" + std::to_string(rows) + "A";
}

namespace {

// Erases n rows from the cursor's down, a row at a time, and comes back to
// the first.  Never an erase of the display: from the screen's top-left
// corner that makes a multiplexer (tmux) keep the whole screen in its
// scrollback, a copy of the lines at every erase.
std::string eraseRows(std::size_t n) {
    if (n == 0) return {};
    std::string s = "\x1b[2K";
    for (std::size_t i = 1; i < n; ++i)
        s += "\x1b[B\x1b[2K";
    if (n > 1) s += "\x1b[" + std::to_string(n - 1) + "A";
    return s + "\r";
}

} // namespace

void TLiveArea::draw(const std::vector<std::string>& lines) {
    const std::size_t most = maxLength();
    const std::size_t rows = room();
    const std::size_t before = shownRows();
    std::string block = toTop();
    std::vector<std::string> shown;
    for (const auto& l : lines) {
        if (shown.size() == rows) break;
        shown.push_back(l.substr(0, most));
        block += shown.back() + "\x1b[K\n";
    }
    // What is left below of the lines before (fewer now, or reflowed) goes.
    block += eraseRows(before > shown.size() ? before - shown.size() : 0);
    FErr << block << std::flush;
    FShown = std::move(shown);
    FShownWidth = FSize.columns;
}

void TLiveArea::clear() {
    size();
    if (FShown.empty()) return;
    FErr << toTop() << eraseRows(shownRows()) << std::flush;
    FShown.clear();
    FShownWidth = FSize.columns;
}
