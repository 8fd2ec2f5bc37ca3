/*
 * A small terminal emulator. feed runs a parser whose state (text, escape or CSI) and unfinished
 * UTF-8 bytes persist between calls. Printable cells go to put, control characters move the
 * cursor, and CSI sequences go to csi. The screen is a grid of cells, each holding one character's
 * bytes. lineFeed scrolls its top row into the scrollback, and FWrapped marks rows continued by
 * auto-wrap so that resize can rejoin and reflow them.
 */
#include "vt_screen.h"

#include <algorithm>
#include <cstdlib>

TVtScreen::TVtScreen(int columns, int rows)
    : FColumns(columns), FRows(rows), FScreen(static_cast<std::size_t>(rows), blankRow()),
      FWrapped(static_cast<std::size_t>(rows), false) {}

void TVtScreen::feed(std::string_view bytes) {
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        switch (FState) {
        case TState::escape:
            // Only ESC [ starts a sequence with parameters; any other byte after ESC ends the
            // escape and is dropped.
            if (c == '[') {
                FState = TState::csi;
                FParams.clear();
            } else {
                // A two-character sequence (such as ESC 7): nothing to keep.
                FState = TState::text;
            }
            continue;
        case TState::csi:
            // Bytes are collected as parameters until a final byte in 0x40–0x7E arrives.
            if (c >= 0x40 && c <= 0x7E) {
                FState = TState::text;
                csi(static_cast<char>(c), FParams);
            } else {
                FParams += static_cast<char>(c);
            }
            continue;
        case TState::text:
            break;
        }
        if (!FUtf8.empty() && (c & 0xC0) == 0x80) {
            FUtf8 += static_cast<char>(c);
            // The length the lead byte announced.
            const auto lead = static_cast<unsigned char>(FUtf8[0]);
            // For example, E2 94 80 is held until its third byte arrives and then fills a single
            // cell.
            const std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (FUtf8.size() == want) {
                put(FUtf8);
                FUtf8.clear();
            }
            continue;
        }
        // A byte that is not a continuation abandons any unfinished character.
        FUtf8.clear();
        switch (c) {
        case 0x1B:
            FState = TState::escape;
            break;
        case '\r':
            FColumn = 0;
            FWrapPending = false;
            break;
        case '\n':
            lineFeed();
            break;
        case '\t':
            // The cursor moves to the next multiple of 8, stopping at the last column. With 20
            // columns, column 13 goes to 16 and column 17 goes to 19.
            FColumn = std::min(FColumns - 1, (FColumn / 8 + 1) * 8);
            FWrapPending = false;
            break;
        case '\b':
            if (FColumn > 0) --FColumn;
            FWrapPending = false;
            break;
        default:
            // A byte of 0xC0 or more starts a character. Control bytes not handled above, and DEL,
            // leave no cell.
            if (c >= 0xC0)
                FUtf8 = std::string(1, static_cast<char>(c));
            else if (c >= 0x20 && c != 0x7F)
                put(std::string(1, static_cast<char>(c)));
            break;
        }
    }
}

// A "\r\n" already in the text becomes "\r\r\n", which lands in the same place.
void TVtScreen::feedWritten(std::string_view written) {
    std::string bytes;
    for (const char c : written) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    feed(bytes);
}

// Writing the last column does not move the cursor; it only sets FWrapPending. The wrap, and its
// count, happen only if another printable cell follows. So 80 characters on 80 columns followed by
// "\r\n" count no auto-wrap.
void TVtScreen::put(const std::string& cell) {
    if (FWrapPending) {
        // Written past the last column: the line goes on in the next row.
        ++FAutoWraps;
        FColumn = 0;
        lineFeed();
        // This marks the row the text continued into, after any scroll, so resize joins it to the
        // row above.
        FWrapped[static_cast<std::size_t>(FRow)] = true;
    }
    FScreen[static_cast<std::size_t>(FRow)][static_cast<std::size_t>(FColumn)] = cell;
    if (FColumn + 1 < FColumns)
        ++FColumn;
    else
        FWrapPending = true;
}

// Blank rows between filled ones are kept; only the blank rows at the bottom are left out. The
// screen itself is not cleared here.
void TVtScreen::keepScreenInScrollback() {
    int last = FRows - 1;
    while (last >= 0 && text(FScreen[static_cast<std::size_t>(last)]).empty())
        --last;
    for (int r = 0; r <= last; ++r)
        FScrollback.push_back(text(FScreen[static_cast<std::size_t>(r)]));
}

// At the bottom row the screen scrolls and the cursor stays on the last row. FWrapped shifts with
// the rows so each flag stays with its row.
void TVtScreen::lineFeed() {
    FWrapPending = false;
    if (FRow + 1 < FRows) {
        ++FRow;
        return;
    }
    FScrollback.push_back(text(FScreen.front()));
    FScreen.erase(FScreen.begin());
    FScreen.push_back(blankRow());
    FWrapped.erase(FWrapped.begin());
    FWrapped.push_back(false);
}

// The range is clamped to the row; when from is not below to, nothing is erased.
void TVtScreen::eraseRow(int row, int from, int to) {
    auto& r = FScreen[static_cast<std::size_t>(row)];
    for (int c = std::max(from, 0); c < std::min(to, FColumns); ++c)
        r[static_cast<std::size_t>(c)] = " ";
}

void TVtScreen::csi(char final, const std::string& params) {
    // Private sequences ("ESC [ ? 25 l") change nothing that is kept here.
    if (!params.empty() && (params[0] == '?' || params[0] == '>')) return;
    // Parameters are split at ';' and empty fields read as 0. Because the loop runs while at <=
    // size, "" gives {0}, "5;" gives {5, 0} and "12;40" gives {12, 40}.
    std::vector<int> n;
    std::size_t at = 0;
    while (at <= params.size()) {
        const std::size_t semi = std::min(params.find(';', at), params.size());
        n.push_back(std::atoi(params.substr(at, semi - at).c_str()));
        at = semi + 1;
    }
    const int first = n.empty() ? 0 : n[0];
    // A missing or zero count moves one step, so ESC [ A and ESC [ 0 A behave alike.
    const int count = std::max(first, 1);
    // Every handled sequence, colours included, cancels a pending wrap.
    FWrapPending = false;
    switch (final) {
    case 'A': // cursor up
        FRow = std::max(FRow - count, 0);
        break;
    case 'B': // cursor down
        FRow = std::min(FRow + count, FRows - 1);
        break;
    case 'C': // forward
        FColumn = std::min(FColumn + count, FColumns - 1);
        break;
    case 'D': // back
        FColumn = std::max(FColumn - count, 0);
        break;
    case 'E': // next line
        FRow = std::min(FRow + count, FRows - 1);
        FColumn = 0;
        break;
    case 'F': // previous line
        FRow = std::max(FRow - count, 0);
        FColumn = 0;
        break;
    case 'G': // to a column
        // Columns count from 1, so ESC [ 5 G puts the cursor in column 4.
        FColumn = std::clamp(count - 1, 0, FColumns - 1);
        break;
    case 'H':
    case 'f': { // to a place
        // A missing or zero row or column counts as 1. ESC [ 3 ; 7 H goes to row 2, column 6,
        // counting from 0.
        const int row = n.size() > 0 && n[0] > 0 ? n[0] : 1;
        const int column = n.size() > 1 && n[1] > 0 ? n[1] : 1;
        FRow = std::clamp(row - 1, 0, FRows - 1);
        FColumn = std::clamp(column - 1, 0, FColumns - 1);
        break;
    }
    case 'J': // erase in display
        // An erase of the whole screen (from its top-left corner, or all of
        // it) first moves what the screen shows into the scrollback, as
        // terminal multiplexers do (tmux's scroll-on-clear, on by default):
        // a program that erases its lines that way leaves copies of them.
        if (first == 2 || (first == 0 && FRow == 0 && FColumn == 0)) keepScreenInScrollback();
        // 0 erases from the cursor to the end, 1 from the top through the cursor cell, and any
        // other value the whole screen.
        if (first == 0) {
            eraseRow(FRow, FColumn, FColumns);
            for (int r = FRow + 1; r < FRows; ++r)
                eraseRow(r, 0, FColumns);
        } else if (first == 1) {
            for (int r = 0; r < FRow; ++r)
                eraseRow(r, 0, FColumns);
            eraseRow(FRow, 0, FColumn + 1);
        } else {
            for (int r = 0; r < FRows; ++r)
                eraseRow(r, 0, FColumns);
        }
        break;
    case 'K': // erase in line
        // The same mapping as J, confined to the cursor's row.
        if (first == 0)
            eraseRow(FRow, FColumn, FColumns);
        else if (first == 1)
            eraseRow(FRow, 0, FColumn + 1);
        else
            eraseRow(FRow, 0, FColumns);
        break;
    default: // colours and the like
        break;
    }
}

// Trailing blank cells are dropped and each remaining cell's bytes are joined.
std::string TVtScreen::text(const TRow& row) {
    std::size_t end = row.size();
    while (end > 0 && row[end - 1] == " ")
        --end;
    std::string s;
    for (std::size_t i = 0; i < end; ++i)
        s += row[i];
    return s;
}

std::vector<std::string> TVtScreen::screen() const {
    std::vector<std::string> rows;
    for (const auto& r : FScreen)
        rows.push_back(text(r));
    return rows;
}

// Unlike historyText, this drops the blank rows at the bottom of the screen.
std::vector<std::string> TVtScreen::history() const {
    std::vector<std::string> all = FScrollback;
    auto rows = screen();
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    all.insert(all.end(), rows.begin(), rows.end());
    return all;
}

std::string TVtScreen::historyText() const {
    std::string s;
    for (const auto& l : FScrollback)
        s += l + "\n";
    s += "---- screen ----\n";
    for (const auto& l : screen())
        s += l + "\n";
    return s;
}

// The rows are joined into lines, trimmed, cut again at the new width, then the row count is
// fitted. The cursor is carried as an offset within its line.
void TVtScreen::resize(int columns, int rows) {
    // The rows as lines of text (rows joined where one wrapped into the
    // next), the cursor as a place in its line.
    std::vector<TRow> lines;
    std::size_t cursorLine = 0, cursorOffset = 0;
    for (std::size_t r = 0; r < FScreen.size(); ++r) {
        // Row 0 always starts a line, even if its flag is set.
        if (r == 0 || !FWrapped[r]) lines.emplace_back();
        TRow& line = lines.back();
        if (static_cast<int>(r) == FRow) {
            cursorLine = lines.size() - 1;
            // With width 10, a cursor in the second row of a wrapped line at column 3 gets offset
            // 13.
            cursorOffset = line.size() + static_cast<std::size_t>(FColumn);
        }
        line.insert(line.end(), FScreen[r].begin(), FScreen[r].end());
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TRow& line = lines[i];
        std::size_t keep = line.size();
        while (keep > 0 && line[keep - 1] == " ")
            --keep;
        // A line is never trimmed short of the cursor, so blanks before it survive the trim.
        if (i == cursorLine) keep = std::max(keep, cursorOffset);
        line.resize(keep, " ");
    }
    // The new width is set first because blankRow reads FColumns.
    FColumns = columns;
    FRows = rows;
    const auto width = static_cast<std::size_t>(columns);
    std::vector<TRow> screen;
    std::vector<bool> wrapped;
    int cursorRow = 0, cursorColumn = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TRow& line = lines[i];
        const std::size_t start = screen.size();
        // at == 0 gives an empty line one row.
        for (std::size_t at = 0; at == 0 || at < line.size(); at += width) {
            TRow row = blankRow();
            std::copy(line.begin() + static_cast<std::ptrdiff_t>(at),
                      line.begin() + static_cast<std::ptrdiff_t>(std::min(at + width, line.size())),
                      row.begin());
            // Continuation rows are flagged so that a later resize rejoins them.
            wrapped.push_back(at > 0);
            screen.push_back(std::move(row));
        }
        if (i == cursorLine) {
            // The cursor is bounded by the rows its line received. With width 6, a 12-cell line
            // and offset 12, the line gets 2 rows, so the cursor lands in row start + 1, column 5.
            cursorRow =
                static_cast<int>(start + std::min(cursorOffset / width, screen.size() - start - 1));
            cursorColumn =
                static_cast<int>(std::min(cursorOffset - (cursorRow - start) * width, width - 1));
        }
    }
    // Too many rows: empty ones below the cursor go, then the top ones into
    // the scrollback.
    while (static_cast<int>(screen.size()) > rows) {
        // Blank rows below the cursor are dropped before any top row goes to the scrollback.
        if (static_cast<int>(screen.size()) - 1 > cursorRow && text(screen.back()).empty()) {
            screen.pop_back();
            wrapped.pop_back();
            continue;
        }
        FScrollback.push_back(text(screen.front()));
        screen.erase(screen.begin());
        wrapped.erase(wrapped.begin());
        // Each scrolled-off row moves the cursor up one.
        --cursorRow;
    }
    while (static_cast<int>(screen.size()) < rows) {
        screen.push_back(blankRow());
        wrapped.push_back(false);
    }
    FScreen = std::move(screen);
    FWrapped = std::move(wrapped);
    // The cursor row is clamped at 0 and any pending wrap is cancelled.
    FRow = std::max(cursorRow, 0);
    FColumn = cursorColumn;
    FWrapPending = false;
}
