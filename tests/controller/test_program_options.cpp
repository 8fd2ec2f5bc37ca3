// What the program is started with: the "key:value" reader, the options in
// both modes, the internal-mode switch read from its file, and the progress
// bar's time left, checked against a whole session's waits.
#include "controller/uProgramOptions.h"
#include "controller/uTimeLeft.h"
#include "controller/uWinTools1V4.h"
#include "fake_clock.h"
#include "scripted_logger.h"
#include "session/uTarvekCommThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// One getOption case: the key, the default, the argument list (program name first when present)
// and the value expected back.
struct OptionCase {
    const char* name;
    std::string key, def;
    Args args;
    std::string expected;
};

class GetOption : public ::testing::TestWithParam<OptionCase> {};

// The cases below show what getOption does. It skips the first element, matches the key case-blind
// only at an argument's start, and ignores an argument holding the key alone. It returns the rest
// of the first match with its case and blanks kept, or the default when nothing matches.
TEST_P(GetOption, FirstArgumentThatStartsWithTheKey) {
    const auto& c = GetParam();
    EXPECT_EQ(getOption(c.key, c.def, c.args), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Options, GetOption,
    ::testing::Values(
        OptionCase{"no_arguments", "mf:", "d", {"prog"}, "d"},
        OptionCase{"value_behind_the_key", "mf:", "", {"prog", "mf:+"}, "+"},
        OptionCase{"key_in_upper_case", "mf:", "", {"prog", "MF:+"}, "+"},
        OptionCase{"value_keeps_its_case", "f:", "", {"prog", "F:AbC"}, "AbC"},
        OptionCase{"key_alone_does_not_count", "mf:", "d", {"prog", "mf:", "mf:-"}, "-"},
        OptionCase{"key_alone_only", "mf:", "d", {"prog", "mf:"}, "d"},
        OptionCase{"first_match_wins", "mf:", "", {"prog", "mf:+", "mf:-"}, "+"},
        OptionCase{"key_must_start_the_argument", "f:", "d", {"prog", "xf:+"}, "d"},
        OptionCase{"unknown_arguments_ignored", "cc:", "", {"prog", "hello", "-v", "cc:-"}, "-"},
        OptionCase{"program_name_is_not_an_argument", "mf:", "d", {"mf:+"}, "d"},
        OptionCase{"empty_argument_list", "mf:", "d", {}, "d"},
        OptionCase{
            "blank_after_the_key_is_part_of_the_value", "port:", "", {"prog", "port: x"}, " x"}),
    [](const auto& info) { return std::string(info.param.name); });

// A 1500-character value comes back exactly cMaxOptionValue long, so longer values are cut rather
// than refused.
TEST(GetOption, CutsLongValues) {
    EXPECT_EQ(getOption("f:", "", Args{"prog", "f:" + std::string(1500, 'x')}).size(),
              cMaxOptionValue);
}

// One readProgramOptions case; checks is three digits in the order class, family, info, so "101"
// means the family check is off.
struct ModeCase {
    const char* name;
    bool intern;
    Args args;
    int fileMode;
    bool clearWarning;
    const char* checks; // class, family, info: 1 on, 0 off
    const char* port;
};

class ProgramOptions : public ::testing::TestWithParam<ModeCase> {};

// The program name is put in front here, so each case lists only the real arguments.
TEST_P(ProgramOptions, InEachMode) {
    const auto& c = GetParam();
    Args args{"tarvek2-update"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TProgramOptions o = readProgramOptions(args, c.intern);
    EXPECT_EQ(o.iFileMode, c.fileMode);
    EXPECT_EQ(o.bClearWarning, c.clearWarning);
    const std::string checks = std::to_string(int(o.settings.bCheckClass)) +
                               std::to_string(int(o.settings.bCheckFamily)) +
                               std::to_string(int(o.settings.bCheckInfo));
    EXPECT_EQ(checks, c.checks);
    // No argument in any case turns on info-only; only the session settings passed elsewhere do.
    EXPECT_FALSE(o.settings.bInfoOnly);
    EXPECT_EQ(o.port, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ProgramOptions,
    ::testing::Values(
        ModeCase{"normal", false, {}, 0, false, "111", ""},
        ModeCase{"normal_checks_not_relaxed",
                 false,
                 {"cc:-", "cf:-", "ci:-", "f:+"},
                 0,
                 false,
                 "111",
                 ""},
        ModeCase{"clear_warning", false, {"mf:+"}, 0, true, "111", ""},
        ModeCase{"clear_warning_first_wins", false, {"mf:+", "mf:-"}, 0, true, "111", ""},
        ModeCase{"clear_warning_off_first", false, {"mf:-", "mf:+"}, 0, false, "111", ""},
        ModeCase{"clear_warning_other_value", false, {"mf:x"}, 0, false, "111", ""},
        ModeCase{"intern", true, {}, 1, false, "111", ""},
        ModeCase{"intern_file", true, {"f:+"}, 2, false, "111", ""},
        ModeCase{"intern_file_off", true, {"f:-"}, 1, false, "111", ""},
        ModeCase{"intern_checks_relaxed", true, {"cc:-", "cf:-", "ci:-"}, 1, false, "000", ""},
        ModeCase{"intern_upper_case_key", true, {"CF:-"}, 1, false, "101", ""},
        ModeCase{"intern_other_values", true, {"cc:+", "ci:0", "cf:--"}, 1, false, "111", ""},
        ModeCase{"intern_clear_warning", true, {"mf:+"}, 1, true, "111", ""},
        ModeCase{"port", false, {"port:/dev/pts/7"}, 0, false, "111", "/dev/pts/7"},
        // The station writes the built-in images with every check on.
        ModeCase{"station_keeps_intern_relaxations_off",
                 true,
                 {"station:+", "cc:-", "cf:-", "ci:-", "f:+"},
                 0,
                 false,
                 "111",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// "station:+" (case-blind, first match wins) opens the station window;
// "ports:" names the ports it watches, several separated by ";".
TEST(ProgramOptions, StationAndItsPorts) {
    // "ports:" is split on ";" with empty pieces dropped, so "COM11;COM12;;COM13;" gives three
    // patterns. "port:" never adds a pattern, and only the value "+" of the first "station:" turns
    // the station on.
    const struct {
        Args args;
        bool station;
        std::vector<std::string> patterns;
    } cases[] = {
        {{}, false, {}},
        {{"station:+"}, true, {}},
        {{"STATION:+"}, true, {}},
        {{"station:-", "station:+"}, false, {}},
        {{"station:x"}, false, {}},
        {{"station:+", "ports:COM1?"}, true, {"COM1?"}},
        {{"ports:COM11;COM12;;COM13;"}, false, {"COM11", "COM12", "COM13"}},
        {{"ports:/dev/serial/by-id/*", "port:/dev/ttyUSB0"}, false, {"/dev/serial/by-id/*"}},
        {{"port:COM5"}, false, {}},
    };
    for (const auto& c : cases) {
        Args args{"tarvek2-update"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TProgramOptions o = readProgramOptions(args, false);
        EXPECT_EQ(o.station, c.station) << ::testing::PrintToString(c.args);
        EXPECT_EQ(o.portPatterns, c.patterns) << ::testing::PrintToString(c.args);
    }
}

#ifndef _WIN32
// The switch as the Linux reader finds it in the settings file.
TEST(InternModeFile, ReadsVornConfUnderXdgConfigHome) {
    namespace fs = std::filesystem;
    // The settings file goes to the Quorvane folder below a fresh temporary XDG_CONFIG_HOME, so
    // the user's real settings are never read.
    const fs::path dir = fs::path(::testing::TempDir()) / "controller_xdg";
    fs::create_directories(dir / "Quorvane");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The old value is copied before setenv, because the pointer getenv returned may not survive
    // the change.
    const std::string kept = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    struct Case {
        const char* text; // nullptr: no file
        bool on;
    };
    // The cases are no file (off), 7361 (on), 7362 (off), and 7361 in quotes with blanks (on), so
    // the reader strips both the quotes and the blanks.
    for (const Case& c :
         {Case{nullptr, false}, Case{"[General]\nintern=7361\n", true},
          Case{"[General]\nintern=7362\n", false}, Case{"[General]\nintern=\" 7361 \"\n", true}}) {
        // The file is removed first so that the no-file case really finds none and no earlier text
        // carries over.
        fs::remove(dir / "Quorvane" / "Vorn.conf");
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before readInternMode looks.
        if (c.text) std::ofstream(dir / "Quorvane" / "Vorn.conf") << c.text;
        EXPECT_EQ(readInternMode(), c.on) << (c.text ? c.text : "no file");
    }
    EXPECT_NE(internModeSource().find((dir / "Quorvane" / "Vorn.conf").string()),
              std::string::npos);
    // XDG_CONFIG_HOME is put back as it was, or unset if it was unset, so later tests see the same
    // environment.
    if (old)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
}
#endif

struct TimeLeftCase {
    std::int64_t writingMs;
    int percent;
    std::int64_t remaining;
    const char* caption;
};

class TimeLeft : public ::testing::TestWithParam<TimeLeftCase> {};

TEST_P(TimeLeft, EstimateAndCaption) {
    const auto& c = GetParam();
    // The estimate is writingMs × (99 − percent) / percent, truncated, plus the 4500 ms of waits.
    // For example 60000 × 62 / 37 = 100540. At 0% there is nothing to go by, so it is −1; at 100%
    // it is 0.
    const std::int64_t remaining = estimateRemainingMs(c.writingMs, c.percent);
    EXPECT_EQ(remaining, c.remaining);
    // The caption rounds the seconds up: 105040 ms becomes 106 s, shown as "1:46". With −1 the
    // caption shows the percent alone.
    EXPECT_EQ(progressCaption(c.percent, remaining), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Progress, TimeLeft,
    ::testing::Values(TimeLeftCase{0, 0, -1, "0%"},    // nothing to go by
                      TimeLeftCase{5000, 0, -1, "0%"}, // writing, no progress yet
                      TimeLeftCase{1000, 1, 98000 + 4500, "1% - 1:43 left"},
                      TimeLeftCase{60000, 37, 100540 + 4500, "37% - 1:46 left"},
                      TimeLeftCase{120000, 99, 4500, "99% - 0:05 left"}, // the waits only
                      TimeLeftCase{120000, 100, 0, "100% - 0:00 left"}));

// A sink that notes how many waits the session had made when its last
// record was written ("Vector table is programmed.").
class TLastRecordSink final : public INotifySink {
  public:
    // Only a reference to the clock is held, so the clock must outlive the sink.
    explicit TLastRecordSink(const TFakeClock& clock) : FClock(clock) {}
    void post(const TNotification& n) override {
        // The sink counts how many sleeps the clock has noted when the vector-table record (value
        // 1) arrives. Every sleep after that mark comes after the last record.
        if (n.kind == cNT_VECTOR_TABLE && n.value == 1) waitsBefore = FClock.sleeps.size();
        last = n;
    }
    std::size_t waitsBefore = 0;
    TNotification last{};

  private:
    const TFakeClock& FClock;
};

// The time left counts the waits after the last record as the session
// makes them: a whole update against the scripted logger, whose waits after
// its last record add up to them.
TEST(TimeLeft, WaitsAfterTheLastRecordAreTheSessionsOwn) {
    // The whole session runs to its end inside Execute on the test's thread. The fake clock notes
    // each wait instead of sleeping.
    TFakeClock clock;
    TScriptedLogger logger{clock};
    TLastRecordSink sink{clock};
    TFWCatalog catalog;
    std::atomic<bool> cancel{false};
    CommThreadClass({&sink, TCmd::tCMD0, "COM5", &catalog, TSessionSettings{}, &cancel, &clock,
                     logger.opener()})
        ->Execute();
    // The last notification must be the done notification; otherwise the waits counted after the
    // mark would belong to a failed run.
    ASSERT_EQ(sink.last.kind, cNT_DONE);
    ASSERT_GT(sink.waitsBefore, 0u);
    // The iterator offset is converted to a signed type. The sleeps from the mark onward are the
    // waits after the last record.
    const std::vector<int> after(clock.sleeps.begin() + static_cast<long>(sink.waitsBefore),
                                 clock.sleeps.end());
    // These waits must add up to the constant the estimate uses, so the bar reaches 0:00 as the
    // session ends.
    EXPECT_EQ(std::accumulate(after.begin(), after.end(), std::int64_t{0}),
              cWaitsAfterLastRecordMs);
    EXPECT_EQ(after.size(), 2u); // the pause before the finish record, the restart

    EXPECT_EQ(progressCaption(37, 65000), "37% - 1:05 left");
    // 64001 ms rounds up to 65 s, the same text as 65000 ms.
    EXPECT_EQ(progressCaption(37, 64001), "37% - 1:05 left"); // seconds rounded up
    EXPECT_EQ(progressCaption(37, -1), "37%");
}

// Every program shows the time left through one formatter: with 4.5 s left
// the window and the terminal both show 0:05; a time passed counts whole
// seconds.
TEST(TimeLeft, OneTextForEveryProgram) {
    // Time left rounds up to whole seconds, while time passed truncates. So 4500 ms shows 0:05
    // left but 0:04 passed, and 3599500 ms shows 1:00:00 left but 59:59 passed. Hours appear only
    // from one hour on, and negative times show as 0:00.
    const struct {
        std::int64_t ms;
        const char* left;
        const char* elapsed;
    } cases[] = {
        {0, "0:00", "0:00"},
        {1, "0:01", "0:00"},
        {4'500, "0:05", "0:04"},
        {59'001, "1:00", "0:59"},
        {65'000, "1:05", "1:05"},
        {3'599'500, "1:00:00", "59:59"},
        {3'723'000, "1:02:03", "1:02:03"},
        {-5, "0:00", "0:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeLeftText(c.ms), c.left) << c.ms;
        EXPECT_EQ(elapsedText(c.ms), c.elapsed) << c.ms;
    }
    // The same 4500 ms inside a full caption gives the same 0:05 as timeLeftText alone.
    EXPECT_EQ(progressCaption(99, 4'500), "99% - 0:05 left");
}

} // namespace
