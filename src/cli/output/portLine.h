// One port's line for a person at a terminal, described once: its fields,
// their columns, and which field gives way first when the terminal is too
// narrow for all of them.  The live lines while the updates run, the result
// line of a port whose run ended and the summary at the end are all such
// lines; laid out together, they share their columns.
//
// The fields, in their order: the word (the percent while the run goes on,
// PASS, FAIL or CANCELLED at its end), the port, the logger, the image's
// version, the time since the start, the time left, a bar, and the text:
// what the session does now, or its outcome.  A line whose run ended has no
// time left and no bar: its outcome starts where the time left would.
//
// What gives way, in turn, until the line fits with room for the text: the
// logger (the session's text names it while the image is written), the
// bar, the folders every port shares, the rest of what the ports' names
// share, the time since the start, the version, the time left.  Then the
// text is cut at its end, marked by "...".  The word never gives way.
#pragma once

#include "cli/output/columnTable.h"
#include "cli/output/portLabel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TPortLineFields {
    std::string time; // the time of day a result line was written; empty: none
    std::string word; // "37%", or PASS, FAIL or CANCELLED
    std::string port; // the port's name as given
    std::string logger;
    std::string version;
    std::string elapsed;
    std::string left; // "2:00 left"; empty once ended
    int percent = -1; // the bar's; -1: no bar (ended)
    std::string text;
};

// The percent in the word's place: "  7%", " 37%", "100%".
std::string percentText(int percent);
// The time left: "2:00", "1:02:03", "--:--" while not known (remainingMs < 0).
std::string timeLeftField(std::int64_t remainingMs);
// The bar for a percent: "[####......]", cells wide between the brackets.
std::string barText(int percent, std::size_t cells);

class TPortLineLayout {
  public:
    // Columns that fit lines of at most maxLength characters for every row
    // given (and for others like them).
    TPortLineLayout(const std::vector<TPortLineFields>& rows, std::size_t maxLength);

    // The row's line: at most maxLength characters, no blanks at its end.
    std::string line(const TPortLineFields& row) const;
    // The port's name as the port column shows it.
    std::string portLabel(const std::string& port) const;

  private:
    enum TColumn { time, word, port, logger, version, elapsed, left, bar, text, count };
    std::size_t FMaxLength;
    TPortLabels FLabels;
    std::size_t FWidth[count] = {}; // 0: not shown
    bool FFolders = true;           // the port's shared folders shown
};
