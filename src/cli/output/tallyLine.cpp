/*
 * Counts the results by their word and writes one line with the counts and the run's duration,
 * wrapped to a width where one is given.
 */
#include "cli/output/tallyLine.h"

#include "cli/output/terminalSummary.h"
#include "cli/output/textWrap.h"

#include <fmt/format.h>

TTally countTally(const std::vector<TPortResult>& results) {
    TTally t;
    for (const TPortResult& r : results) {
        const std::string word = resultWord(r);
        // Any word other than PASS or CANCELLED counts as a failure.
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
    // Each unit rounds down and smaller units are dropped: 59999 ms gives "59 s", and 3725000 ms
    // is 62 min, which gives "1 h 02 min"; a negative time gives "0 s".
    const std::int64_t s = elapsedMs < 0 ? 0 : elapsedMs / 1000;
    if (s < 60) return fmt::format("{} s", s);
    const std::int64_t min = s / 60;
    if (min < 60) return fmt::format("{} min", min);
    return fmt::format("{} h {:02} min", min / 60, min % 60);
}

} // namespace

std::string tallyLine(const TTally& tally, std::int64_t elapsedMs) {
    return fmt::format("{} PASS, {} FAIL, {} CANCELLED in {}", tally.pass, tally.fail,
                       tally.cancelled, durationText(elapsedMs));
}

std::string tallyText(const TTally& tally, std::int64_t elapsedMs, std::size_t maxLength) {
    const std::string line = tallyLine(tally, elapsedMs);
    // A maxLength of 0 leaves the line unwrapped, and the text always ends in a line break.
    return (maxLength == 0 ? line : wrappedText(line, maxLength, 4)) + "\n";
}
