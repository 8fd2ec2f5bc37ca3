// tarvek2-cli updating eighteen simulated loggers in a terminal of 80 x 15,
// read as that terminal shows it: the live lines never outgrow the screen
// (those that do not fit fold into one line), every redraw overwrites the
// one before (nothing of it reaches the scrollback), no line is wider than
// the terminal, ports that differ only in the middle of a long name stay
// apart, and at the end the live lines give way to the summary, one line a
// port, and the tally.
#include "TSimulatedLogger.h"
#include "cli_pty_child.h"
#include "session/uExceptions1V0.h"
#include "temp_folder.h"
#include "text_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int cColumns = 80;
constexpr int cRows = 15;
constexpr int cPorts = 18;

// The port names of a hub as the system names them by their adapters'
// serial numbers: all alike but for a few characters in the middle.
std::string byIdName(int i) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "0012A3F%02d", i);
    return std::string("usb-Quorvane_Tarvek2_Logger_") + serial + "-if00-port0";
}

// Writes what the terminal showed to the file that TARVEK2_SCREEN_DUMP
// names, for a person to look at.
void dumpScreens(const std::string& during, const TVtScreen& end) {
    if (const char* path = std::getenv("TARVEK2_SCREEN_DUMP"))
        writeFile(path, "---- while the updates run ----\n" + during +
                            "---- at the end: scrollback ----\n" + end.historyText());
}

std::string screenText(const TVtScreen& s) {
    std::string text;
    for (const auto& row : s.screen())
        text += row + "\n";
    return text;
}

TEST(CliScreen, EighteenLoggersInEightyByFifteen) {
    TTempFolder temp{"tarvek2-cli-screen"};
    fs::create_directories(temp.path() / "by-id");
    std::vector<std::unique_ptr<TSimulatedLogger>> sims;
    std::vector<std::string> args{"update"};
    std::set<int> otherId{4, 11};
    for (int i = 0; i < cPorts; ++i) {
        TSimConfig c;
        if (otherId.count(i)) c.updateInfo = 0x1234; // no image fits: it ends early
        if (i % 3 == 1) c.print = 47;
        sims.push_back(std::make_unique<TSimulatedLogger>(c));
        ASSERT_TRUE(sims.back()->start()) << sims.back()->lastError();
        const fs::path link = temp.path() / "by-id" / byIdName(i);
        fs::create_symlink(sims.back()->portPath(), link);
        args.insert(args.end(), {"--port", link.string()});
    }

    TCliPtyChild run(TARVEK2_CLI, args, cColumns, cRows);
    static const std::regex fold(R"(\+\d+ more running.*)");
    static const std::regex running(R"( {0,2}\d{1,3}%  .*)");
    bool folded = false;
    std::size_t mostLive = 0;
    std::string during; // the screen once the first update is half done
    static const std::regex halfDone(R"( ?[5-9]\d%  .*)");
    const int status = run.wait(240s, [&](const TVtScreen& s) {
        std::size_t live = 0;
        bool half = false;
        for (const auto& row : s.screen()) {
            folded = folded || std::regex_match(row, fold);
            live += std::regex_match(row, running);
            half = half || std::regex_match(row, halfDone);
        }
        mostLive = std::max(mostLive, live);
        // A whole redraw, not one half written.
        const std::string& w = run.written();
        if (half && during.empty() && w.size() > 3 && w.compare(w.size() - 3, 3, "\x1b[J") == 0)
            during = screenText(s);
    });
    const TVtScreen& screen = run.screen();
    dumpScreens(during, screen);
    ASSERT_EQ(status, cEX_UPID_MISMATCH) << screen.historyText();

    // Nothing was wider than the terminal, the live lines folded.
    EXPECT_EQ(screen.autoWraps(), 0) << screen.historyText();
    EXPECT_TRUE(folded) << during;
    EXPECT_LT(mostLive, static_cast<std::size_t>(cRows)) << during;

    // At the end no live line is left, on the screen or in the scrollback:
    // every redraw overwrote the one before.
    const auto history = screen.history();
    static const std::regex result(R"((PASS|FAIL) {2,}(\S+) .*)");
    std::map<std::string, int> resultsPerPort;
    int pass = 0;
    for (const auto& row : history) {
        EXPECT_FALSE(std::regex_match(row, running)) << row << "\n" << screen.historyText();
        EXPECT_FALSE(std::regex_match(row, fold)) << row << "\n" << screen.historyText();
        std::smatch m;
        if (std::regex_match(row, m, result)) {
            ++resultsPerPort[m[2]];
            pass += m[1] == "PASS";
        }
    }
    // One line a port, each port's own (their names told apart), once.
    EXPECT_EQ(resultsPerPort.size(), static_cast<std::size_t>(cPorts)) << screen.historyText();
    for (const auto& [port, n] : resultsPerPort)
        EXPECT_EQ(n, 1) << port << "\n" << screen.historyText();
    EXPECT_EQ(pass, cPorts - 2);

    // The tally is the last line; the summary's lines stand right above it.
    auto rows = screen.screen();
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(
        std::regex_match(rows.back(), std::regex(R"(16 PASS, 2 FAIL, 0 CANCELLED in \d+ s)")))
        << screen.historyText();
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        EXPECT_TRUE(std::regex_match(rows[i], result)) << rows[i];
}

} // namespace

namespace {

// The window made narrower twice while three updates run, then Ctrl-C: the
// live lines follow the new width at their next draw, and nothing of what
// was drawn at the wider widths is left behind.
TEST(CliScreen, ANarrowerWindowLeavesNoCopies) {
    std::vector<std::unique_ptr<TSimulatedLogger>> sims;
    std::vector<std::string> args{"update"};
    for (int i = 0; i < 3; ++i) {
        TSimConfig c;
        c.baud = 38400; // an echo takes 36 ms: the updates take minutes
        sims.push_back(std::make_unique<TSimulatedLogger>(c));
        ASSERT_TRUE(sims.back()->start()) << sims.back()->lastError();
        args.insert(args.end(), {"--port", sims.back()->portPath()});
    }
    TCliPtyChild run(TARVEK2_CLI, args, 100, 12);
    static const std::regex running(R"( {0,2}\d{1,3}%  .*)");
    static const std::regex writes(R"( {0,2}[1-9]\d?%  .*)");
    const std::vector<int> widths{60, 36};
    std::size_t resized = 0;
    auto last = std::chrono::steady_clock::now();
    bool interrupted = false;
    const int status = run.wait(120s, [&](const TVtScreen& s) {
        // Each step once the updates write and a second after the one
        // before, just after a draw came (so that none is under way).
        const auto now = std::chrono::steady_clock::now();
        bool writing = false;
        for (const auto& row : s.screen())
            writing = writing || std::regex_match(row, writes);
        if (!writing || now - last < 1s || interrupted) return;
        last = now;
        if (resized < widths.size()) {
            run.resize(widths[resized], 12);
            ++resized;
        } else {
            run.signal(SIGINT);
            interrupted = true;
        }
    });
    const TVtScreen& screen = run.screen();
    ASSERT_EQ(status, cEX_CANCELLED) << screen.historyText();
    EXPECT_EQ(resized, widths.size());
    EXPECT_EQ(screen.autoWraps(), 0) << screen.historyText();
    int cancelled = 0;
    for (const auto& row : screen.history()) {
        EXPECT_FALSE(std::regex_match(row, running)) << row << "\n" << screen.historyText();
        cancelled += row.rfind("CANCELLED  ", 0) == 0;
    }
    EXPECT_EQ(cancelled, 3) << screen.historyText();
    for (const auto& row : screen.screen())
        EXPECT_LT(row.size(), 36u) << row;
}

} // namespace

namespace {

// The station's own notes on a narrow terminal: its greeting, broken
// between words within the width, then Ctrl-C with nothing plugged in.
TEST(CliScreen, StationNotesBreakBetweenWords) {
    TTempFolder temp{"tarvek2-cli-station-screen"};
    const std::string pattern = (temp.path() / "logger-*").string();
    TCliPtyChild run(TARVEK2_CLI, {"station", "--port", pattern}, 40, 12);
    bool interrupted = false;
    const int status = run.wait(60s, [&](const TVtScreen& s) {
        if (interrupted) return;
        for (const auto& row : s.screen())
            if (row.find("Ctrl-C") != std::string::npos) {
                run.signal(SIGINT);
                interrupted = true;
            }
    });
    const TVtScreen& screen = run.screen();
    ASSERT_TRUE(interrupted) << screen.historyText();
    EXPECT_EQ(status, 0) << screen.historyText();
    EXPECT_EQ(screen.autoWraps(), 0) << screen.historyText();
    // The rows put together again (a word longer than a row, the folder,
    // is the only one broken inside).
    std::string rows;
    for (const auto& row : screen.history()) {
        EXPECT_LT(row.size(), 40u) << row;
        rows += row;
    }
    const auto withoutSpaces = [](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
        return t;
    };
    EXPECT_NE(withoutSpaces(rows).find(
                  withoutSpaces("tarvek2-cli: waiting for loggers: each port of " + pattern +
                                " that appears is updated once while it stays plugged in.")),
              std::string::npos)
        << screen.historyText();
}

} // namespace
