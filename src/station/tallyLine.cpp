/*
 * Counts results by their resultWord() and writes the counts with a rounded-down duration in one
 * line, wrapped to a terminal width when one is given.
 */
#include "station/tallyLine.h"

#include "station/resultWord.h"
#include "station/textWrap.h"

#include <string>

// Every result lands in exactly one count, so total() equals the number of results.
TTally countTally(const std::vector<TPortResult>& results) {
    TTally t;
    for (const TPortResult& r : results) {
        const std::string word = resultWord(r);
        if (word == "PASS")
            ++t.pass;
        else if (word == "CANCELLED")
            ++t.cancelled;
        else
            ++t.fail;
    }
    return t;
}

namespace {

std::string durationText(std::int64_t elapsedMs) {
    // A negative time shows as 0 s; seconds round down.
    const std::int64_t s = elapsedMs < 0 ? 0 : elapsedMs / 1000;
    if (s < 60) return std::to_string(s) + " s";
    const std::int64_t min = s / 60;
    if (min < 60) return std::to_string(min) + " min";
    const std::int64_t m = min % 60;
    // Example: 3,725,000 ms is 3725 s and 62 min, printed "1 h 02 min".
    return std::to_string(min / 60) + " h " + (m < 10 ? "0" : "") + std::to_string(m) + " min";
}

} // namespace

std::string tallyLine(const TTally& tally, std::int64_t elapsedMs) {
    return std::to_string(tally.pass) + " PASS, " + std::to_string(tally.fail) + " FAIL, " +
           std::to_string(tally.cancelled) + " CANCELLED in " + durationText(elapsedMs);
}

std::string tallyText(const TTally& tally, std::int64_t elapsedMs, std::size_t maxLength) {
    const std::string line = tallyLine(tally, elapsedMs);
    // Continuation lines start with 4 blanks.
    return (maxLength == 0 ? line : wrappedText(line, maxLength, 4)) + "\n";
}
