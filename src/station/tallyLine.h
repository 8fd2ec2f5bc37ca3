// The tally of a run or a shift: how many loggers passed, failed and were
// cancelled, and how long it took, in one line a person reads at a glance
// ("12 PASS, 1 FAIL, 0 CANCELLED in 41 min").  The words are those of
// resultWord() (terminalSummary.h).
#pragma once

#include "station/portOutput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TTally {
    int pass = 0;
    int fail = 0;
    int cancelled = 0;

    int total() const { return pass + fail + cancelled; }
    // A run is good only when every logger in it passed.
    bool allPassed() const { return fail == 0 && cancelled == 0; }
};

TTally countTally(const std::vector<TPortResult>& results);

// "12 PASS, 1 FAIL, 0 CANCELLED in 41 min": the duration in seconds below a
// minute, in whole minutes below an hour, else in hours and minutes.
std::string tallyLine(const TTally& tally, std::int64_t elapsedMs);

// The tally as it is printed, with its line break: on a terminal that
// shows at most maxLength characters a line, broken between words (never
// cut); maxLength 0: one line.
std::string tallyText(const TTally& tally, std::int64_t elapsedMs, std::size_t maxLength);
