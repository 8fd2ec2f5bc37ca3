// The options of "update" and "info" as an operator types them, and the
// internal mode that the options relaxing safety checks need.
#include "cli/commands/updateOptions.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Outcome of one command line: parsed is true only when CLI11 accepted the arguments and
// sessionOptionsProblem found nothing, so a false here covers both kinds of usage error.
struct Parsed {
    bool parsed = false; // false: a usage error
    TUpdateOptions o;
};

// Builds a fresh app for each call so that no option state carries over between cases, registers
// the session options under the one subcommand, and runs the same check the command runs before it
// starts.
Parsed parse(const std::string& command, std::vector<std::string> args) {
    CLI::App app;
    Parsed p;
    // Set before parsing because no option sets it; the command name alone does, and
    // ParseCheckAndSettings compares it with the expected bInfoOnly.
    p.o.infoOnly = command == "info";
    addSessionOptions(*app.add_subcommand(command), p.o);
    args.insert(args.begin(), command);
    // CLI11's vector overload of parse takes the arguments in reverse order, last first, so
    // {"update", "-p", "x"} is passed as {"x", "-p", "update"}.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // Unknown options, a missing --port and values CLI11 rejects throw ParseError; the catch
        // leaves parsed false, as for "--force" or "--max-restarts many".
        app.parse(reversed);
        // What the command checks before it runs.
        p.parsed = sessionOptionsProblem(p.o).empty();
    } catch (const CLI::ParseError&) {
    }
    // Even on failure o holds whatever was parsed so far; callers stop at their ASSERT and never
    // read it.
    return p;
}

// One row per command line: whether it parses, the mode it is judged under, whether that mode
// refuses it, and the session settings and restart count expected afterwards.
struct OptionCase {
    const char* name;
    const char* command;
    std::vector<std::string> args;
    bool parses;
    bool internMode;
    bool refused; // needs the internal mode and it is off
    TSessionSettings settings;
    // Expected when --max-restarts is absent, so the option's default must be 3.
    int maxRestarts = 3;
};

class SessionOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SessionOptions, ParseCheckAndSettings) {
    const auto& c = GetParam();
    const Parsed p = parse(c.command, c.args);
    ASSERT_EQ(p.parsed, c.parses);
    // Rows that fail parsing test nothing beyond that.
    if (!c.parses) return;
    // "SOURCE" stands for where the internal-mode switch lives; the message must repeat it.
    const std::string refusal = internModeRefusal(p.o, c.internMode, "SOURCE");
    // Streaming the refusal prints its text when the expectation fails.
    EXPECT_EQ(!refusal.empty(), c.refused) << refusal;
    if (c.refused) {
        // The message names every offending option and where the switch lives.
        for (const auto& name : relaxingOptions(p.o))
            EXPECT_NE(refusal.find(name), std::string::npos);
        EXPECT_NE(refusal.find("internal mode"), std::string::npos);
        EXPECT_NE(refusal.find("SOURCE"), std::string::npos);
        return;
    }
    // The controller's options, by the internal-mode rule every front end
    // shares.
    const TProgramOptions options = buildProgramOptions(optionRequest(p.o), c.internMode);
    const TSessionSettings& s = options.settings;
    EXPECT_EQ(s.bCheckClass, c.settings.bCheckClass);
    EXPECT_EQ(s.bCheckFamily, c.settings.bCheckFamily);
    EXPECT_EQ(s.bCheckInfo, c.settings.bCheckInfo);
    // The file mode follows the mode: 0 outside internal mode, 1 in internal mode without --file,
    // 2 with it; FileInternMode gives 2 and NoCheckClassInternMode gives 1.
    EXPECT_EQ(options.iFileMode, !c.internMode ? 0 : p.o.file.empty() ? 1 : 2);
    // Compares the parsed infoOnly, not the controller's settings, with the expected flag.
    EXPECT_EQ(p.o.infoOnly, c.settings.bInfoOnly);
    EXPECT_EQ(p.o.maxRestarts, c.maxRestarts);
}

// The value-initialised settings; each relaxed internal-mode row expects these with exactly one
// designated field changed.
constexpr TSessionSettings kAllChecks{};
// Designated initialisers need C++20.
constexpr TSessionSettings kInfoOnly{.bInfoOnly = true};

// A row is refused only when it names a relaxing option in the normal mode; EmptyFileName fails at
// parsing, before the mode matters.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionOptions,
    ::testing::Values(
        OptionCase{"Plain", "update", {"--port", "ttyUSB0"}, true, false, false, kAllChecks},
        OptionCase{"ShortPort", "update", {"-p", "COM5"}, true, false, false, kAllChecks},
        OptionCase{"NoPort", "update", {}, false, false, false, kAllChecks},
        OptionCase{"MaxRestarts",
                   "update",
                   {"-p", "x", "--max-restarts", "0"},
                   true,
                   false,
                   false,
                   kAllChecks,
                   0},
        OptionCase{"NegativeRestarts",
                   "update",
                   {"-p", "x", "--max-restarts", "-1"},
                   false,
                   false,
                   false,
                   kAllChecks},
        OptionCase{"RestartsNotANumber",
                   "update",
                   {"-p", "x", "--max-restarts", "many"},
                   false,
                   false,
                   false,
                   kAllChecks},
        OptionCase{"JsonAndQuiet",
                   "update",
                   {"-p", "x", "--json", "--quiet"},
                   false,
                   false,
                   false,
                   kAllChecks},
        OptionCase{
            "EmptyFileName", "update", {"-p", "x", "--file", ""}, false, true, false, kAllChecks},
        OptionCase{
            "UnknownOption", "update", {"-p", "x", "--force"}, false, false, false, kAllChecks},
        OptionCase{"FileNormalMode",
                   "update",
                   {"-p", "x", "--file", "a.txt"},
                   true,
                   false,
                   true,
                   kAllChecks},
        OptionCase{"NoCheckClassNormalMode",
                   "update",
                   {"-p", "x", "--no-check-class"},
                   true,
                   false,
                   true,
                   kAllChecks},
        OptionCase{"NoCheckFamilyNormalMode",
                   "update",
                   {"-p", "x", "--no-check-family"},
                   true,
                   false,
                   true,
                   kAllChecks},
        OptionCase{"NoCheckInfoNormalMode",
                   "info",
                   {"-p", "x", "--no-check-info"},
                   true,
                   false,
                   true,
                   kInfoOnly},
        OptionCase{
            "AllRelaxedNormalMode",
            "update",
            {"-p", "x", "--file", "a", "--no-check-class", "--no-check-family", "--no-check-info"},
            true,
            false,
            true,
            kAllChecks},
        OptionCase{"FileInternMode",
                   "update",
                   {"-p", "x", "--file", "a.txt"},
                   true,
                   true,
                   false,
                   kAllChecks},
        OptionCase{"NoCheckClassInternMode",
                   "update",
                   {"-p", "x", "--no-check-class"},
                   true,
                   true,
                   false,
                   TSessionSettings{.bCheckClass = false}},
        OptionCase{"NoCheckFamilyInternMode",
                   "update",
                   {"-p", "x", "--no-check-family"},
                   true,
                   true,
                   false,
                   TSessionSettings{.bCheckFamily = false}},
        OptionCase{"NoCheckInfoInternMode",
                   "update",
                   {"-p", "x", "--no-check-info"},
                   true,
                   true,
                   false,
                   TSessionSettings{.bCheckInfo = false}},
        OptionCase{"InfoReadsOnly", "info", {"-p", "x"}, true, false, false, kInfoOnly},
        OptionCase{"InfoRelaxedInternMode",
                   "info",
                   {"-p", "x", "--no-check-class"},
                   true,
                   true,
                   false,
                   TSessionSettings{.bCheckClass = false, .bInfoOnly = true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Expected ports in the order given, the --all flag and the log directory; these are read only
// when parses is true.
struct PortsCase {
    const char* name;
    std::vector<std::string> args;
    bool parses;
    std::vector<std::string> ports;
    bool all = false;
    std::string logDir;
};

class PortOptions : public ::testing::TestWithParam<PortsCase> {};

// Each --port takes one port; --all stands for the list; one of the two.
TEST_P(PortOptions, OnePortSeveralOrAll) {
    // Runs the same parse and check as the session-option cases.
    const auto& c = GetParam();
    const Parsed p = parse("update", c.args);
    ASSERT_EQ(p.parsed, c.parses);
    if (!c.parses) return;
    // Several -p and --port mix into one list in command-line order: a, b, c.
    EXPECT_EQ(p.o.ports, c.ports);
    EXPECT_EQ(p.o.allPorts, c.all);
    EXPECT_EQ(p.o.logDir, c.logDir);
}

// Each --port takes exactly one nonempty value, and a following option name is not taken as a
// port, so an empty shell variable cannot shift the arguments.
INSTANTIATE_TEST_SUITE_P(
    Table, PortOptions,
    ::testing::Values(
        PortsCase{"One", {"-p", "ttyUSB0"}, true, {"ttyUSB0"}, false, ""},
        PortsCase{
            "Several", {"-p", "a", "--port", "b", "-p", "c"}, true, {"a", "b", "c"}, false, ""},
        PortsCase{"All", {"--all"}, true, {}, true, ""},
        PortsCase{"AllWithLogDir", {"--all", "--log-dir", "logs"}, true, {}, true, "logs"},
        PortsCase{"PortAndAll", {"-p", "a", "--all"}, false, {}, false, ""},
        PortsCase{"TwoValuesToOnePort", {"-p", "a", "b"}, false, {}, false, ""},
        // "--port $P --port b" with $P empty in the shell
        PortsCase{"OptionTakenForAPort", {"--port", "--port", "b"}, false, {}, false, ""},
        PortsCase{"EmptyPortName", {"-p", "", "-p", "b"}, false, {}, false, ""},
        PortsCase{"EmptyLogDir", {"-p", "a", "--log-dir", ""}, false, {}, false, ""},
        PortsCase{"LogDirWithoutValue", {"-p", "a", "--log-dir"}, false, {}, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// --log-dir and --max-restarts are declared once and checked alike for the
// commands that run sessions, "station" as "update".
struct RunOptionsCase {
    // One row is checked under both commands, so the limits cannot drift apart between them.
    const char* name;
    std::vector<std::string> args;
    bool parses;
    std::string logDir;
    // Expected when --max-restarts is absent.
    int maxRestarts = 3;
};

// Each case is paired with "update" and "station" by Combine.
class RunOptions : public ::testing::TestWithParam<std::tuple<const char*, RunOptionsCase>> {};

TEST_P(RunOptions, SameChecksForUpdateAndStation) {
    const auto& [command, c] = GetParam();
    // "station" gets only the run options and "update" the full session set, which includes the
    // run options.
    const bool station = std::string(command) == "station";
    CLI::App app;
    TUpdateOptions o;
    auto* sub = app.add_subcommand(command);
    if (station)
        addRunOptions(*sub, o);
    else
        addSessionOptions(*sub, o);
    std::vector<std::string> args = c.args;
    // "update" needs a port to parse, so one is prepended; the command name then goes in front of
    // it.
    if (!station) args.insert(args.begin(), {"--port", "ttyUSB0"});
    args.insert(args.begin(), command);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    bool parsed = false;
    try {
        // Only CLI11 parsing runs here, with no sessionOptionsProblem, so the bounds are enforced
        // while parsing: 1000 is accepted, 1001 and -1 throw.
        app.parse(reversed);
        parsed = true;
    } catch (const CLI::ParseError&) {
    }
    ASSERT_EQ(parsed, c.parses);
    if (!c.parses) return;
    EXPECT_EQ(o.logDir, c.logDir);
    EXPECT_EQ(o.maxRestarts, c.maxRestarts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunOptions,
    ::testing::Combine(
        ::testing::Values("update", "station"),
        ::testing::Values(
            RunOptionsCase{"None", {}, true, ""},
            RunOptionsCase{"Both", {"--log-dir", "logs", "--max-restarts", "0"}, true, "logs", 0},
            RunOptionsCase{"Most", {"--max-restarts", "1000"}, true, "", 1000},
            RunOptionsCase{"EmptyLogDir", {"--log-dir", ""}, false, ""},
            RunOptionsCase{"LogDirWithoutValue", {"--log-dir"}, false, ""},
            RunOptionsCase{"TooMany", {"--max-restarts", "1001"}, false, ""},
            RunOptionsCase{"Negative", {"--max-restarts", "-1"}, false, ""},
            RunOptionsCase{"NotANumber", {"--max-restarts", "x"}, false, ""})),
    [](const auto& info) {
        // Test names join command and case, such as "stationTooMany".
        return std::string(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

} // namespace
