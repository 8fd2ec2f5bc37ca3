// Help for a person: "help", "-V", a word that is not a command, usage
// errors that name what is wrong (a mistyped option with the nearest one),
// every help at 80 columns as its golden file, the exit codes and examples
// in "update --help", and the manual page and README naming every command,
// option and exit status the program has, in the words of the one table.
#include "cli/commands/cliApp.h"
#include "controller/uProgramOptions.h"
#include "golden_files.h"
#include "station/exitCodes.h"
#include "tarvek2_version.h"
#include "text_files.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

const char* const cCommandList = "images, check, update, info, ports, station";

struct HelpCase {
    const char* name;
    std::vector<std::string> args;
    int exit;
    std::vector<std::string> outHas; // each in standard output
    std::vector<std::string> errHas; // each in standard error
};

class CliHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(CliHelp, Answers) {
    const HelpCase& c = GetParam();
    std::ostringstream out, err;
    EXPECT_EQ(runCli(c.args, out, err), c.exit) << out.str() << err.str();
    for (const auto& s : c.outHas)
        EXPECT_NE(out.str().find(s), std::string::npos) << s << " in:\n" << out.str();
    for (const auto& s : c.errHas)
        EXPECT_NE(err.str().find(s), std::string::npos) << s << " in:\n" << err.str();
    if (c.outHas.empty()) {
        EXPECT_EQ(out.str(), "");
    }
    if (c.errHas.empty()) {
        EXPECT_EQ(err.str(), "");
    }
    EXPECT_EQ(err.str().find("A subcommand is required"), std::string::npos);
    // Every message the program writes starts with its name.
    for (const auto& l : linesOf(err.str()))
        EXPECT_EQ(l.rfind("tarvek2-cli: ", 0), 0u) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliHelp,
    ::testing::Values(
        HelpCase{"HelpWord", {"help"}, 0, {"station", "update", "tarvek2-cli help COMMAND"}, {}},
        HelpCase{"HelpOfACommand", {"help", "update"}, 0, {"--max-restarts", "Exit status"}, {}},
        HelpCase{"VersionShort", {"-V"}, 0, {"tarvek2-cli " TARVEK2_VERSION "\n"}, {}},
        HelpCase{"VersionLong", {"--version"}, 0, {"tarvek2-cli " TARVEK2_VERSION "\n"}, {}},
        HelpCase{"UnknownCommand",
                 {"updte", "--port", "ttyUSB0"},
                 2,
                 {},
                 {"\"updte\" is not a command", cCommandList}},
        HelpCase{"HelpOfAnUnknownCommand",
                 {"help", "stations"},
                 2,
                 {},
                 {"\"stations\" is not a command", cCommandList}},
        HelpCase{"NoCommand", {}, 2, {}, {"a command is needed", cCommandList}},
        HelpCase{
            "HelpOfTwoWords", {"help", "update", "extra"}, 2, {}, {"\"help\" takes one command"}},
        // A mistyped option is named with the nearest one there is.
        HelpCase{"MistypedOption",
                 {"update", "--prot", "ttyUSB0"},
                 2,
                 {},
                 {"tarvek2-cli: unknown option --prot; did you mean --port?\n"}},
        HelpCase{"UnknownOption",
                 {"images", "--colour"},
                 2,
                 {},
                 {"unknown option --colour; \"tarvek2-cli help images\" lists the options"}},
        HelpCase{"OptionWithoutValue", {"update", "--port"}, 2, {}, {"--port needs a value"}},
        HelpCase{"NoPort", {"update"}, 2, {}, {"--port PORT (once per logger) or --all"}},
        HelpCase{"PortAndAll", {"info", "-p", "a", "--all"}, 2, {}, {"exclude each other"}},
        HelpCase{"ValueOutOfRange",
                 {"update", "-p", "a", "--max-restarts", "2000"},
                 2,
                 {},
                 {"--max-restarts: a whole number from 0 to 1000 is needed, not \"2000\""}},
        HelpCase{"NoImageToCheck", {"check"}, 2, {}, {"FILE or --builtin 1|2"}},
        HelpCase{"UnexpectedArgument", {"ports", "extra"}, 2, {}, {"\"extra\""}},
        HelpCase{"VersionAfterACommand", {"ports", "-V"}, 0, {TARVEK2_VERSION}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliHelpText, UpdateListsEveryExitStatusAndTwoExamples) {
    for (const char* command : {"update", "info"}) {
        SCOPED_TRACE(command);
        std::ostringstream out, err;
        ASSERT_EQ(runCli({command, "--help"}, out, err), 0);
        const std::string help = out.str();
        for (const auto& c : cExitCodes) {
            // The code, then the first words of its meaning.
            std::istringstream words(c.meaning);
            std::string first, second;
            words >> first >> second;
            const std::regex line("\n  " + std::to_string(c.code) + " +" +
                                  std::regex_replace(first + " " + second,
                                                     std::regex(R"([.*+?()\[\]{}|^$\\])"),
                                                     R"(\$&)"));
            EXPECT_TRUE(std::regex_search(help, line)) << c.code << " in:\n" << help;
        }
        const std::string examples = help.substr(help.find("Examples:"));
        std::size_t n = 0;
        for (const auto& l : linesOf(examples))
            n += l.rfind(std::string("  tarvek2-cli ") + command + " ", 0) == 0;
        EXPECT_EQ(n, 2u) << examples;
        // The text after the options fits 80 columns.
        for (const auto& l : linesOf(help.substr(help.find("Exit status"))))
            EXPECT_LE(l.size(), 79u) << l;
    }
}

// Every help a person can ask for, as an 80-column terminal shows it: the
// same text for "help COMMAND" and "COMMAND --help", nothing wider, none of
// the parser's own notation, pinned in its golden file.
TEST(CliHelpText, EveryHelpFitsEightyColumnsAsItsGoldenFile) {
    std::string all;
    for (const char* command : {"", "images", "check", "update", "info", "ports", "station"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> help{"help"}, flag{"--help"};
        if (*command) {
            help.push_back(command);
            flag.insert(flag.begin(), command);
        }
        std::ostringstream out, err, outFlag, errFlag;
        ASSERT_EQ(runCli(help, out, err), 0) << err.str();
        ASSERT_EQ(runCli(flag, outFlag, errFlag), 0) << errFlag.str();
        EXPECT_EQ(out.str(), outFlag.str());
        EXPECT_EQ(err.str() + errFlag.str(), "");
        static const std::regex leftovers(
            R"(INT|TEXT|Excludes|Needs:|\[Option Group|REQUIRED|=\d|SUBCOMMAND|Positionals)");
        for (const auto& l : linesOf(out.str())) {
            EXPECT_LE(l.size(), 79u) << l;
            EXPECT_FALSE(std::regex_search(l, leftovers)) << l;
        }
        EXPECT_NE(
            out.str().find(std::string("Usage: tarvek2-cli") + (*command ? " " : "") + command),
            std::string::npos)
            << out.str();
        all += "==== tarvek2-cli help" + (*command ? " " + std::string(command) : "") + "\n" +
               out.str();
    }
    EXPECT_EQ(all, golden(TARVEK2_GOLDEN_DIR, "help.txt", all));
}

TEST(CliHelpText, CheckListsItsExitStatuses) {
    std::ostringstream out, err;
    ASSERT_EQ(runCli({"check", "--help"}, out, err), 0);
    for (const auto& c : cCheckExitCodes)
        EXPECT_NE(out.str().find("  " + std::to_string(c.code) + "    " +
                                 std::string(c.meaning).substr(0, 20)),
                  std::string::npos)
            << c.code << " in:\n"
            << out.str();
}

// The manual page, read as the roff text it is.
class ManualPage : public ::testing::Test {
  protected:
    std::string page = readFile(TARVEK2_CLI_MANUAL);

    // The text of the section titled title, up to the next one.
    std::string section(const std::string& title) const {
        const std::string head = ".SH " + title + "\n";
        const auto at = page.find(head);
        if (at == std::string::npos) return {};
        const auto end = page.find("\n.SH ", at + head.size());
        return page.substr(at + head.size(),
                           end == std::string::npos ? std::string::npos : end - at - head.size());
    }
};

TEST_F(ManualPage, NamesEveryCommandAndEveryOptionAndNoOther) {
    ASSERT_FALSE(page.empty()) << TARVEK2_CLI_MANUAL;
    const std::string commands = section("COMMANDS");
    std::set<std::string> known;
    for (const auto& [command, options] : cliOptions()) {
        if (!command.empty()) {
            EXPECT_NE(commands.find(".B " + command + "\n"), std::string::npos)
                << "the command " << command;
        }
        for (const auto& o : options) {
            known.insert(o);
            // roff writes a minus as "\-".
            std::string roff = "\\-\\-";
            for (char ch : o)
                roff += ch == '-' ? std::string("\\-") : std::string(1, ch);
            EXPECT_NE(page.find(roff), std::string::npos) << "--" << o << " of " << command;
        }
    }
    // Every option the page names is one the program knows.
    static const std::regex named(R"(\\-\\-([a-z]+(\\-[a-z]+)*))");
    for (std::sregex_iterator it(page.begin(), page.end(), named), end; it != end; ++it) {
        const std::string name = std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-");
        EXPECT_TRUE(known.count(name)) << "the page names --" << name;
    }
}

// The exit statuses as the one table words them: the same codes, the same
// meanings.
std::map<int, std::string> exitCodeTable() {
    std::map<int, std::string> codes;
    for (const auto& c : cExitCodes)
        codes[c.code] = c.meaning;
    return codes;
}

TEST_F(ManualPage, ListsEveryExitStatusInTheTablesWords) {
    const std::string status = section("\"EXIT STATUS\"") + "\n";
    ASSERT_FALSE(status.empty());
    // ".TP", ".B code", then the meaning's lines (roff: "\-" for a minus).
    std::map<int, std::string> listed;
    static const std::regex entry(R"(\.TP\n\.B (\d+)\n((?:[^.][^\n]*\n)+))");
    for (std::sregex_iterator it(status.begin(), status.end(), entry), end; it != end; ++it) {
        std::string meaning = std::regex_replace((*it)[2].str(), std::regex(R"(\\-)"), "-");
        meaning = std::regex_replace(meaning, std::regex("\n"), " ");
        listed[std::stoi((*it)[1].str())] = meaning.substr(0, meaning.size() - 1);
    }
    EXPECT_EQ(listed, exitCodeTable());
}

TEST_F(ManualPage, SaysHowTheInternalModeIsSwitchedOn) {
    const std::string mode = section("\"INTERNAL MODE\"");
    ASSERT_FALSE(mode.empty());
    EXPECT_NE(mode.find("intern=" + std::to_string(cInternModeCode)), std::string::npos) << mode;
    EXPECT_NE(mode.find("Quorvane/Vorn.conf"), std::string::npos) << mode;
    EXPECT_NE(mode.find("HKEY_CURRENT_USER"), std::string::npos) << mode;
}

TEST(Readme, ListsEveryExitStatusInTheTablesWords) {
    const std::string readme = readFile(TARVEK2_README);
    const auto at = readme.find("### Exit status\n");
    ASSERT_NE(at, std::string::npos);
    std::map<int, std::string> listed;
    static const std::regex row(R"(^\| (\d+) \| (.*) \|$)");
    for (const auto& l : linesOf(readme.substr(at, readme.find("\n#", at + 1) - at))) {
        std::smatch m;
        if (std::regex_match(l, m, row)) listed[std::stoi(m[1].str())] = m[2].str();
    }
    EXPECT_EQ(listed, exitCodeTable());
}

} // namespace
