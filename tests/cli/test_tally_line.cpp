// The tally of a run: the words of the results counted, and the duration in
// the unit a person reads at a glance.
#include "session/uExceptions1V0.h"
#include "station/tallyLine.h"

#include <gtest/gtest.h>

namespace {

TPortResult ended(int exitCode) {
    TPortResult r;
    r.exitCode = exitCode;
    return r;
}

TEST(TallyLine, CountsEachResultWordAndPassesOnlyWhenEveryLoggerPassed) {
    const std::vector<TPortResult> results = {
        ended(0), ended(0), ended(cEX_CANCELLED), ended(cEX_UPID_MISMATCH), ended(1), ended(0)};
    const TTally t = countTally(results);
    EXPECT_EQ(t.pass, 3);
    EXPECT_EQ(t.fail, 2);
    EXPECT_EQ(t.cancelled, 1);
    EXPECT_EQ(t.total(), 6);
    EXPECT_FALSE(t.allPassed());
    EXPECT_TRUE(countTally({ended(0), ended(0)}).allPassed());
    EXPECT_FALSE(countTally({ended(0), ended(cEX_CANCELLED)}).allPassed());
}

TEST(TallyLine, NamesTheDurationInSecondsMinutesOrHours) {
    const struct {
        std::int64_t ms;
        const char* line;
    } cases[] = {
        {0, "0 PASS, 0 FAIL, 0 CANCELLED in 0 s"},
        {59'999, "0 PASS, 0 FAIL, 0 CANCELLED in 59 s"},
        {60'000, "0 PASS, 0 FAIL, 0 CANCELLED in 1 min"},
        {41 * 60'000 + 59'000, "0 PASS, 0 FAIL, 0 CANCELLED in 41 min"},
        {3'600'000 + 5 * 60'000, "0 PASS, 0 FAIL, 0 CANCELLED in 1 h 05 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tallyLine({}, c.ms), c.line) << c.ms;
    EXPECT_EQ(tallyLine({12, 1, 0}, 41 * 60'000), "12 PASS, 1 FAIL, 0 CANCELLED in 41 min");
}

} // namespace

namespace {

// On a narrow terminal the tally breaks between words; it is never cut.
TEST(TallyLine, BreaksBetweenWordsOnANarrowTerminal) {
    const TTally t{12, 1, 0};
    const std::int64_t ms = 41 * 60'000;
    EXPECT_EQ(tallyText(t, ms, 0), "12 PASS, 1 FAIL, 0 CANCELLED in 41 min\n");
    EXPECT_EQ(tallyText(t, ms, 79), "12 PASS, 1 FAIL, 0 CANCELLED in 41 min\n");
    EXPECT_EQ(tallyText(t, ms, 29), "12 PASS, 1 FAIL, 0 CANCELLED\n    in 41 min\n");
}

} // namespace
