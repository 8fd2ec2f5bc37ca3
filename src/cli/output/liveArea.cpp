#include "cli/output/liveArea.h"

#include <algorithm>
#include <utility>

TLiveArea::TLiveArea(std::ostream& err, TTermSizeSource size)
    : FErr(err), FSource(std::move(size)), FSize(FSource()), FShownWidth(FSize.columns) {}

TTermSize TLiveArea::size() {
    FSize = FSource();
    return FSize;
}

std::string TLiveArea::toTop() const {
    // A line drawn at a wider width now takes as many rows as the terminal
    // needs for it.
    const auto width = static_cast<std::size_t>(std::max(FSize.columns, 1));
    std::size_t rows = 0;
    for (const auto& l : FShown)
        rows +=
            l.size() <= width || FSize.columns >= FShownWidth ? 1 : (l.size() + width - 1) / width;
    return rows == 0 ? "\r" : "\r\x1b[" + std::to_string(rows) + "A";
}

void TLiveArea::draw(const std::vector<std::string>& lines) {
    const std::size_t most = maxLength();
    const std::size_t rows = room();
    std::string block = toTop();
    std::vector<std::string> shown;
    for (const auto& l : lines) {
        if (shown.size() == rows) break;
        shown.push_back(l.substr(0, most));
        block += shown.back() + "\x1b[K\n";
    }
    // What is left below of the lines before (fewer now, or reflowed) goes.
    block += "\x1b[J";
    FErr << block << std::flush;
    FShown = std::move(shown);
    FShownWidth = FSize.columns;
}

void TLiveArea::clear() {
    size();
    if (FShown.empty()) return;
    FErr << toTop() << "\x1b[J" << std::flush;
    FShown.clear();
    FShownWidth = FSize.columns;
}
