// What a port learns of its line from the answers so far, in numbers: how
// long a read may sleep before it waits on the port for an answer.
#include "serial/uAnswerTiming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A data record and its echo, and a bootloader query with a long answer.
constexpr std::size_t cRecord = 139;
constexpr std::size_t cQuery = 15;

std::int64_t sleepFor(std::int64_t expectedUs) {
    return expectedUs - cSleepMarginUs - expectedUs / cSleepMarginDivisor;
}

// One step of a record exchange: an answer timed whole, one found whole
// when the sleep ended, or a sleep that ended so much late; then the sleep
// the next record's echo gets.
struct TStep {
    enum { answered, foundComplete, sleptLate } what;
    std::int64_t us;
    std::int64_t sleepAfter;
};

struct TScenario {
    const char* name;
    std::vector<TStep> steps;
};

TEST(AnswerTiming, LearnsTheRecordsEchoFromTheAnswersSoFar) {
    constexpr std::int64_t line = 289'600; // 2 x 139 bytes at 9600 baud
    const std::vector<TScenario> scenarios = {
        {"a paced line: the shortest recent answer less the margin",
         {{TStep::answered, line + 400, sleepFor(line + 400)},
          {TStep::answered, line + 2'000, sleepFor(line + 400)},
          {TStep::answered, line, sleepFor(line)},
          {TStep::answered, line + 9'000, sleepFor(line)}}},
        {"a pseudo-terminal or a fast adapter: nothing to sleep through",
         {{TStep::answered, 150, 0}, {TStep::answered, 900, 0}, {TStep::answered, 2'000, 0}}},
        {"a faster line counts at once",
         {{TStep::answered, line, sleepFor(line)},
          {TStep::answered, 24'200, sleepFor(24'200)},
          {TStep::answered, line, sleepFor(24'200)}}},
        {"a slower line counts once the faster answers have left the window",
         {{TStep::answered, 24'200, sleepFor(24'200)},
          {TStep::answered, line, sleepFor(24'200)},
          {TStep::answered, line, sleepFor(24'200)},
          {TStep::answered, line, sleepFor(24'200)},
          {TStep::answered, line, sleepFor(24'200)},
          {TStep::answered, line, sleepFor(24'200)},
          {TStep::answered, line, sleepFor(24'200)},
          {TStep::answered, line, sleepFor(24'200)},
          {TStep::answered, line, sleepFor(line)}}},
        {"found whole sooner than every answer before: in by then; twice running: measured "
         "afresh",
         {{TStep::answered, line, sleepFor(line)},
          {TStep::foundComplete, sleepFor(line) + 50, sleepFor(sleepFor(line) + 50)},
          {TStep::foundComplete, sleepFor(sleepFor(line) + 50) + 50, 0},
          {TStep::answered, 24'200, sleepFor(24'200)}}},
        {"found whole after a late wake: nothing new, nothing forgotten",
         {{TStep::answered, line, sleepFor(line)},
          {TStep::foundComplete, line + 5'000, sleepFor(line)},
          {TStep::foundComplete, line, sleepFor(line)},
          {TStep::foundComplete, line - 100, sleepFor(line - 100)},
          {TStep::foundComplete, line + 5'000, sleepFor(line - 100)},
          {TStep::foundComplete, line - 200, sleepFor(line - 200)}}},
        {"an answer timed whole between two found sooner: nothing forgotten",
         {{TStep::answered, line, sleepFor(line)},
          {TStep::foundComplete, sleepFor(line), sleepFor(sleepFor(line))},
          {TStep::answered, line, sleepFor(sleepFor(line))},
          {TStep::foundComplete, sleepFor(sleepFor(line)), sleepFor(sleepFor(sleepFor(line)))}}},
        {"sleeps that ended late widen the margin until they leave the window",
         {{TStep::answered, line, sleepFor(line)},
          {TStep::sleptLate, 3'000, sleepFor(line) - 3'000},
          {TStep::sleptLate, 100, sleepFor(line) - 3'000},
          {TStep::sleptLate, 100, sleepFor(line) - 3'000},
          {TStep::sleptLate, 100, sleepFor(line) - 3'000},
          {TStep::sleptLate, 100, sleepFor(line) - 3'000},
          {TStep::sleptLate, 100, sleepFor(line) - 3'000},
          {TStep::sleptLate, 100, sleepFor(line) - 3'000},
          {TStep::sleptLate, 100, sleepFor(line) - 3'000},
          {TStep::sleptLate, -20, sleepFor(line) - 100},
          {TStep::sleptLate, line, 0}}},
    };
    for (const TScenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        TAnswerTiming timing;
        EXPECT_EQ(timing.sleepUs(cRecord, cRecord), 0) << "a new port starts from no sleep";
        for (std::size_t i = 0; i < s.steps.size(); ++i) {
            const TStep& step = s.steps[i];
            if (step.what == TStep::answered)
                timing.answered(cRecord, cRecord, step.us);
            else if (step.what == TStep::foundComplete)
                timing.foundComplete(cRecord, cRecord, step.us);
            else
                timing.sleptLate(step.us);
            EXPECT_EQ(timing.sleepUs(cRecord, cRecord), step.sleepAfter) << "after step " << i + 1;
        }
    }
}

// Each kind of exchange has its own figure: a short query's long answer
// takes half a record exchange's time on a line where the request's own
// bytes count, and must not shorten the records' sleep.  Short answers never
// sleep, and a kind not seen for long makes room for a new one.
TEST(AnswerTiming, KindsOfExchangeAreLearntApart) {
    TAnswerTiming timing;
    timing.answered(cQuery, cRecord, 160'000);
    timing.answered(cRecord, cRecord, 289'600);
    EXPECT_EQ(timing.sleepUs(cQuery, cRecord), sleepFor(160'000));
    EXPECT_EQ(timing.sleepUs(cRecord, cRecord), sleepFor(289'600));
    EXPECT_EQ(timing.sleepUs(cRecord, 64), 0) << "an answer length not seen yet";

    // The 8-byte frames, and answers shorter than the threshold, never.
    for (const std::size_t n : {std::size_t{8}, std::size_t{13}, cMinSleepAnswerBytes - 1}) {
        SCOPED_TRACE(n);
        timing.answered(8, n, 50'000);
        EXPECT_EQ(timing.sleepUs(8, n), 0);
    }
    timing.answered(8, cMinSleepAnswerBytes, 50'000);
    EXPECT_EQ(timing.sleepUs(8, cMinSleepAnswerBytes), sleepFor(50'000));

    // Three kinds known, the records the latest; of two new ones, the first
    // takes the free place, the second that of the kind that answered
    // longest ago (the query).
    timing.answered(cRecord, cRecord, 289'600);
    timing.answered(40, 40, 80'000);
    timing.answered(50, 50, 100'000);
    EXPECT_EQ(timing.sleepUs(cQuery, cRecord), 0);
    EXPECT_EQ(timing.sleepUs(8, cMinSleepAnswerBytes), sleepFor(50'000));
    EXPECT_EQ(timing.sleepUs(cRecord, cRecord), sleepFor(289'600));
    EXPECT_EQ(timing.sleepUs(40, 40), sleepFor(80'000));
    EXPECT_EQ(timing.sleepUs(50, 50), sleepFor(100'000));

    // An answer found whole for a kind never timed teaches nothing.
    timing.foundComplete(60, 60, 1'000);
    EXPECT_EQ(timing.sleepUs(60, 60), 0);
}

} // namespace
