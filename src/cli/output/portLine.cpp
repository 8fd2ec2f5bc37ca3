/*
 * Lays out the port lines that portLine.h describes. The constructor measures every row's fields
 * and takes columns away in a fixed order until their widths, plus the room for the text, fit
 * maxLength. It then gives back what still fits. line() builds one row from those widths through
 * tableLine and fills what is left with the row's text. FWidth, indexed by TColumn, holds each
 * column's width, and 0 means the column is hidden.
 */
#include "cli/output/portLine.h"

#include "cli/output/columnTable.h"
#include "controller/uTimeLeft.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// These are the cells between the brackets, so the bar's column is two wider, 12 characters.
constexpr std::size_t cBarCells = 10;
// The text's room before anything else gives way, where it is that long:
// the session's usual texts while it writes and at its end ("Update Tarvek2
// V2.08 succesfully completed.") are 43 characters.
constexpr std::size_t cTextRoom = 44;
const std::string cCutMark = "...";

// Port names are kept in row order, duplicates included, for the labels that shorten them.
std::vector<std::string> portsOf(const std::vector<TPortLineFields>& rows) {
    std::vector<std::string> ports;
    for (const auto& r : rows)
        ports.push_back(r.port);
    return ports;
}

// text in at most room characters, its cut end marked.
std::string cutText(const std::string& text, std::size_t room) {
    // For example, "abcdefgh" in room 6 gives "abc..." and in room 2, too small for the mark, it
    // gives "ab".
    if (text.size() <= room) return text;
    if (room <= cCutMark.size()) return text.substr(0, room);
    return text.substr(0, room - cCutMark.size()) + cCutMark;
}

} // namespace

std::string percentText(int percent) {
    char text[16];
    // The percent is clamped to 0..100 and right-aligned in three places, so 150 gives "100%" and
    // -5 gives "  0%", always four characters.
    std::snprintf(text, sizeof text, "%3d%%", std::clamp(percent, 0, 100));
    return text;
}

std::string timeLeftField(std::int64_t remainingMs) {
    return remainingMs < 0 ? std::string("--:--") : timeLeftText(remainingMs);
}

std::string barText(int percent, std::size_t cells) {
    // This rounds down, so 37 percent of 10 cells gives 3 '#' and 7 '.', "[###.......]", and the
    // result is always cells + 2 characters.
    const std::size_t full = cells * static_cast<std::size_t>(std::clamp(percent, 0, 100)) / 100;
    return "[" + std::string(full, '#') + std::string(cells - full, '.') + "]";
}

TPortLineLayout::TPortLineLayout(const std::vector<TPortLineFields>& rows, std::size_t maxLength)
    : FMaxLength(maxLength), FLabels(portsOf(rows)) {
    // Each column is as wide as its widest cell, and a column whose cells are all empty stays 0
    // and is hidden.
    std::size_t textWanted = 0;
    for (const auto& r : rows) {
        const std::string* cells[] = {&r.time,    &r.word,    &r.port, &r.logger,
                                      &r.version, &r.elapsed, &r.left};
        for (std::size_t c = 0; c < std::size(cells); ++c)
            FWidth[c] = std::max(FWidth[c], cells[c]->size());
        // Any row with a percent shows the bar's column for every row.
        if (r.percent >= 0) FWidth[bar] = cBarCells + 2;
        textWanted = std::max(textWanted, r.text.size());
    }
    // The text asks for no more than its longest row, and for at most cTextRoom before columns
    // give way.
    const std::size_t textRoom = std::min(textWanted, cTextRoom);
    // Every shown column before the text counts with its gap, the bar's included.
    auto fits = [&] {
        std::size_t length = 0;
        for (std::size_t c = 0; c < text; ++c)
            if (FWidth[c] > 0) length += FWidth[c] + cColumnGap;
        return length + textRoom <= FMaxLength;
    };
    // What gives way, in turn; the port's name is shortened, the others go.
    struct TStep {
        TColumn column;
        void (*apply)(TPortLineLayout&);
    };
    const TStep steps[] = {
        {logger, [](TPortLineLayout& l) { l.FWidth[logger] = 0; }},
        {bar, [](TPortLineLayout& l) { l.FWidth[bar] = 0; }},
        {port,
         [](TPortLineLayout& l) {
             l.FFolders = false;
             l.FWidth[port] = std::min(l.FWidth[port], l.FLabels.widestName());
         }},
        {port,
         [](TPortLineLayout& l) {
             l.FWidth[port] = std::min(l.FWidth[port], l.FLabels.shortestWidth());
         }},
        {elapsed, [](TPortLineLayout& l) { l.FWidth[elapsed] = 0; }},
        {version, [](TPortLineLayout& l) { l.FWidth[version] = 0; }},
        {left, [](TPortLineLayout& l) { l.FWidth[left] = 0; }},
    };
    std::vector<std::pair<TColumn, std::size_t>> gone; // in the order they went
    // Steps run only while the line does not fit. A column already at 0 is not recorded, so it is
    // never given back. If every step runs and the line still does not fit, line() cuts what
    // remains.
    for (const TStep& step : steps) {
        if (fits()) break;
        if (step.column != port && FWidth[step.column] > 0)
            gone.emplace_back(step.column, FWidth[step.column]);
        step.apply(*this);
    }
    // The port's column as wide as its widest label.
    if (!FFolders) {
        // This runs only after a port step: the labels at the capped width can be shorter than the
        // cap, so the column shrinks to them and may leave room for the loop below.
        std::size_t widest = 0;
        for (const auto& r : rows)
            widest = std::max(widest, FLabels.label(r.port, FWidth[port]).size());
        FWidth[port] = widest;
    }
    // What the shorter names left room for comes back, the last to go first.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
        // For example, if the logger and then the bar went, the bar is tried first, and if it does
        // not fit it goes again and the logger is not tried.
        FWidth[it->first] = it->second;
        if (!fits()) {
            FWidth[it->first] = 0;
            break;
        }
    }
}

std::string TPortLineLayout::portLabel(const std::string& port) const {
    // With folders shown, a name that fits is shown whole; otherwise FLabels shortens it to the
    // column's width.
    if (FFolders && port.size() <= FWidth[this->port]) return port;
    return FLabels.label(port, FWidth[this->port]);
}

std::string TPortLineLayout::line(const TPortLineFields& row) const {
    // A row with no percent and no time left is treated as ended, so its time left and bar are
    // skipped and its text starts where they would.
    const bool ended = row.percent < 0 && row.left.empty();
    TTableRow cells;
    std::vector<std::size_t> widths;
    auto add = [&](TColumn c, const std::string& cell) {
        if (FWidth[c] == 0) return;
        cells.push_back(cell);
        widths.push_back(FWidth[c]);
    };
    add(time, row.time);
    add(word, row.word);
    add(port, portLabel(row.port));
    add(logger, row.logger);
    add(version, row.version);
    add(elapsed, row.elapsed);
    if (!ended) {
        add(left, row.left);
        // A running row without a percent leaves the bar's column blank, so the texts of all rows
        // still line up.
        if (FWidth[bar] > 0) add(bar, row.percent >= 0 ? barText(row.percent, cBarCells) : "");
    }
    // The text in the room the others leave.
    cells.emplace_back();
    // The empty last cell, given no width, stands for the text, and the text itself is appended
    // afterwards, cut to the room the columns left.
    std::string line = tableLine(cells, widths);
    const std::size_t room = FMaxLength > line.size() ? FMaxLength - line.size() : 0;
    line += cutText(row.text, room);
    // When the columns alone exceed maxLength, the whole line is cut and marked.
    if (line.size() > FMaxLength) line = cutText(line, FMaxLength);
    // Trailing blanks, such as those before an empty text, are dropped.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
