// A small terminal for tests: it takes what a program writes to a terminal
// and keeps what a person would see, the screen and the lines that scrolled
// off its top.  It knows what the program's screens use and a little more:
// carriage return, line feed, tab, backspace, the cursor moves (up, down,
// forward, back, to a column, to a place, to the next or previous line), the
// erasing of a line and of the display (an erase of the whole screen keeps
// its rows in the scrollback first, as tmux does), and the auto-wrap of a
// line that is written past the last column (counted, since a program that
// knows the width never lets it happen).  Other escape sequences are read
// and ignored.
// A UTF-8 character takes one cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TVtScreen {
  public:
    TVtScreen(int columns, int rows);

    // Takes bytes as the terminal receives them; a sequence may be split
    // between calls.
    void feed(std::string_view bytes);
    // Takes what a program wrote, as the terminal's line discipline passes
    // it on: each line feed after a carriage return.
    void feedWritten(std::string_view written);

    // The rows of the screen, top first, without their trailing blanks.
    std::vector<std::string> screen() const;
    // The rows that scrolled off the top, oldest first, without their
    // trailing blanks.
    const std::vector<std::string>& scrollback() const { return FScrollback; }
    // The scrollback, then the screen without its empty rows at the bottom:
    // everything a person can scroll through.
    std::vector<std::string> history() const;
    // As text, one row a line, for a test's message.
    std::string historyText() const;

    // Characters written past the last column (the line went on in the next
    // row).
    int autoWraps() const { return FAutoWraps; }
    int cursorRow() const { return FRow; }
    int cursorColumn() const { return FColumn; }

    // A new size.  Like a terminal that reflows its text, a row written
    // wider than the new width goes on in the rows below it; rows beyond
    // the new height go into the scrollback from the top, the cursor's row
    // kept.  Narrower only: the terminal is never widened in the tests.
    void resize(int columns, int rows);

  private:
    using TRow = std::vector<std::string>; // one cell a character

    void put(const std::string& cell);
    // Moves the screen's rows, down to its last one that is not blank, into
    // the scrollback.
    void keepScreenInScrollback();
    void lineFeed();
    void csi(char final, const std::string& params);
    void eraseRow(int row, int from, int to);
    static std::string text(const TRow& row);
    TRow blankRow() const { return TRow(static_cast<std::size_t>(FColumns), " "); }

    int FColumns;
    int FRows;
    std::vector<TRow> FScreen;
    std::vector<bool> FWrapped; // the row goes on from the one above (auto-wrap)
    std::vector<std::string> FScrollback;
    int FRow = 0;
    int FColumn = 0;
    bool FWrapPending = false; // the last column was written
    int FAutoWraps = 0;

    enum class TState { text, escape, csi };
    TState FState = TState::text;
    std::string FParams;
    std::string FUtf8; // an unfinished UTF-8 character
};
