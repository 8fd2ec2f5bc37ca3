// The results for a person at a terminal: one line a port (portLine.h),
// each starting with the word one scans for, within the terminal's width.
// Off a terminal the summary table (summaryTable.h) is the one for programs.
#pragma once

#include "cli/output/portLine.h"
#include "station/portOutput.h"
#include "station/resultWord.h"

#include <cstddef>
#include <string>
#include <vector>

// A port's result as the fields of its line: the word, the port, the
// logger, the image's version, the duration and the outcome.
TPortLineFields resultFields(const TPortResult& result);

// The summary: per port one line (the outcome cut, marked "...", only where
// the width leaves no room for it whole), the lines laid out together.  Each
// line ends in a line break.
std::string terminalSummary(const std::vector<TPortResult>& results, std::size_t maxLength);
