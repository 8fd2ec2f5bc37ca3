// tarvek2-cli stopped from outside while it updates simulated loggers: a
// supervisor's SIGTERM and a closed terminal's SIGHUP cancel as Ctrl-C does,
// and reach the sessions at once; a second request ends it at once.
// "station" takes them the same way.
#include "TSimulatedLogger.h"
#include "cli_child.h"
#include "session/uExceptions1V0.h"
#include "temp_folder.h"
#include "text_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto kStartLimit = 120s;

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct StopCase {
    const char* name;
    int sig;
    const char* note; // how the cancel note begins: it names the signal that came
};

class CliStop : public ::testing::TestWithParam<StopCase> {
  protected:
    void startSims(int n, TSimConfig config) {
        for (int i = 0; i < n; ++i) {
            sims.push_back(std::make_unique<TSimulatedLogger>(config));
            ASSERT_TRUE(sims.back()->start()) << sims.back()->lastError();
            ports.push_back(sims.back()->portPath());
        }
    }
    std::vector<std::string> updateArgs() const {
        std::vector<std::string> args{"update", "--log-dir", logDir.string()};
        for (const auto& p : ports) {
            args.push_back("--port");
            args.push_back(p);
        }
        return args;
    }
    // Returns just after the first port's logger took a record, the others'
    // are writing too.
    void waitUntilWriting(const TCliChild& run) {
        for (std::size_t i = sims.size(); i-- > 0;)
            ASSERT_TRUE(sims[i]->waitFor(
                [i](const TSimRecord& r) { return r.echoes >= (i == 0 ? 15 : 3); }, kStartLimit))
                << run.out() << run.err();
    }

    std::vector<std::unique_ptr<TSimulatedLogger>> sims;
    std::vector<std::string> ports;
    TTempFolder temp{"tarvek2-cli-stop"};
    const fs::path logDir = temp.path();
};

TEST_P(CliStop, CancelsEverySessionAtOnceWithSummaryAndLogResults) {
    TSimConfig paced;
    paced.baud = 38400; // an echo takes 36 ms: the update takes minutes
    startSims(2, paced);
    TCliChild run(TARVEK2_CLI, updateArgs());
    waitUntilWriting(run);
    std::vector<int> before;
    for (auto& sim : sims)
        before.push_back(sim->record().echoes);
    run.signal(GetParam().sig);
    ASSERT_EQ(run.wait(30s), 20) << run.out() << run.err();

    // The sessions saw the cancel at once: on the first port, signalled just
    // after a record arrived, that record was the last one; passed on by the
    // run loop, the cancel let the next record out.  Any other port may have
    // been between its records.
    EXPECT_EQ(sims[0]->record().echoes, before[0]);
    for (std::size_t i = 1; i < sims.size(); ++i)
        EXPECT_LE(sims[i]->record().echoes, before[i] + 1) << ports[i];
    EXPECT_NE(run.err().find(GetParam().note), std::string::npos) << run.err();
    EXPECT_EQ(run.err().find("Press Ctrl-C again"), std::string::npos) << run.err();

    // The summary: every port cancelled.
    const auto lines = linesOf(run.out());
    ASSERT_GE(lines.size(), 3u) << run.out();
    EXPECT_EQ(fieldsOf(lines[lines.size() - 3])[0], "port");
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const auto f = fieldsOf(lines[lines.size() - 2 + i]);
        ASSERT_EQ(f.size(), 8u) << lines[lines.size() - 2 + i];
        EXPECT_EQ(f[0], ports[i]);
        EXPECT_EQ(f[1], "20");
        EXPECT_EQ(f[7], "Process cancelled!");
    }
    // Each log file ends with its port's result.
    int logs = 0;
    for (const auto& e : fs::directory_iterator(logDir)) {
        if (e.path().extension() != ".log") continue;
        ++logs;
        const auto logLines = linesOf(readFile(e.path()));
        ASSERT_FALSE(logLines.empty()) << e.path();
        const auto result = nlohmann::json::parse(logLines.back());
        EXPECT_EQ(result.at("result"), "cancelled") << e.path();
        EXPECT_EQ(result.at("exit"), 20) << e.path();
    }
    EXPECT_EQ(logs, 2);
}

// With no logger plugged in, "station" ends its wait.
TEST_P(CliStop, StationEndsItsWaitAsAfterCtrlC) {
    TCliChild run(TARVEK2_CLI, {"station", "--log-dir", logDir.string()});
    // Its greeting is there once it waits for loggers.
    for (int i = 0; i < 500 && run.err().find("waiting for loggers") == std::string::npos; ++i)
        std::this_thread::sleep_for(20ms);
    run.signal(GetParam().sig);
    ASSERT_EQ(run.wait(30s), 0) << run.err();
    // Nothing ran, so nothing is cancelled; the tally says so.
    EXPECT_EQ(run.err().find("cancelling"), std::string::npos) << run.err();
    EXPECT_TRUE(std::regex_match(run.out(), std::regex("0 PASS, 0 FAIL, 0 CANCELLED in \\d+ s\n")))
        << run.out();
    // Where no udev daemon runs (as in most containers) it said so once.
    if (::access("/run/udev/control", F_OK) != 0) {
        EXPECT_EQ(countOf(run.err(), "tarvek2-cli: no hot-plug events come (the udev daemon does "
                                     "not run), so the USB serial ports are read again every 1 s."),
                  1)
            << run.err();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CliStop,
    ::testing::Values(StopCase{"Term", SIGTERM, "tarvek2-cli: cancelling (SIGTERM): "},
                      StopCase{"Hangup", SIGHUP, "tarvek2-cli: cancelling (SIGHUP: "}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl-C, then SIGTERM while the cancel goes on: the program ends at once
// by the second signal (143 as a shell shows it), without waiting for the
// record on the line.
TEST_F(CliStop, ASecondRequestEndsTheProgramAtOnce) {
    TSimConfig slow;
    slow.baud = 9600; // an exchange takes 290 ms: the cancel is still under way
    slow.paceInput = true;
    startSims(1, slow);
    TCliChild run(TARVEK2_CLI, updateArgs());
    waitUntilWriting(run);
    run.signal(SIGINT);
    run.signal(SIGTERM);
    // Whichever of the two is handled second ends it (the kernel takes the
    // lower number first; a sanitizer's runtime may not).
    const int status = run.wait(30s);
    ASSERT_TRUE(status == 128 + SIGTERM || status == 128 + SIGINT) << status << '\n'
                                                                   << run.out() << run.err();
    EXPECT_EQ(run.out().find("Process cancelled!"), std::string::npos) << run.out();
}

// Two SIGTERMs 1 to 5 ms apart while the logger takes records: the second
// ends the program at once, and the log ends with one line that says so,
// with the records the logger confirmed and where it waits.  On a loaded
// machine the first cancel can end the run before the second signal comes:
// that run ends as a cancelled one, its log with its result, and the pair is
// sent again to a new run.
TEST_F(CliStop, AHardEndLeavesEachLogItsLastWord) {
    constexpr int cTries = 5;
    for (const int apartMs : {1, 3, 5}) {
        SCOPED_TRACE(apartMs);
        bool hardEnd = false;
        for (int attempt = 0; attempt < cTries && !hardEnd; ++attempt) {
            sims.clear();
            ports.clear();
            TTempFolder folder{"tarvek2-cli-hard-end"};
            TSimConfig paced;
            paced.baud = 38400; // an echo takes 36 ms
            startSims(1, paced);
            TCliChild run(TARVEK2_CLI,
                          {"update", "--port", ports[0], "--log-dir", folder.path().string()});
            waitUntilWriting(run);
            run.signal(SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(apartMs));
            run.signal(SIGTERM);
            const int status = run.wait(30s);
            ASSERT_TRUE(status == 128 + SIGTERM || status == cEX_CANCELLED)
                << status << '\n'
                << run.out() << run.err();
            hardEnd = status == 128 + SIGTERM;
            const int echoes = sims[0]->record().echoes;

            std::vector<std::string> logLines;
            for (const auto& e : fs::directory_iterator(folder.path()))
                if (e.path().extension() == ".log") logLines = linesOf(readFile(e.path()));
            ASSERT_GE(logLines.size(), 3u);
            if (!hardEnd) {
                // The first cancel ended the run: the log ends with its result.
                const auto result = nlohmann::json::parse(logLines.back());
                EXPECT_EQ(result.at("result"), "cancelled");
                EXPECT_EQ(result.at("exit"), cEX_CANCELLED);
                continue;
            }
            std::smatch m;
            const std::regex last(
                R"(\d\d-\d\d-\d\d -> Ended hard by a second SIGTERM: the logger was switched into )"
                R"(its bootloader, and (\d+) of 2365 records were written\. It waits in its )"
                R"(bootloader with its firmware only partly written: run an update to bring it )"
                R"(back\.)");
            ASSERT_TRUE(std::regex_match(logLines.back(), m, last)) << logLines.back();
            // The count the program had when it ended: the echoes it had taken
            // in, at most one behind the logger's.
            const int written = std::stoi(m[1]);
            EXPECT_LE(written, echoes);
            EXPECT_GE(written, echoes - 1);
            // Only the last line says so.
            for (std::size_t i = 0; i + 1 < logLines.size(); ++i)
                EXPECT_EQ(logLines[i].find("Ended hard"), std::string::npos) << logLines[i];
        }
        EXPECT_TRUE(hardEnd) << "the first cancel ended each of " << cTries << " runs";
    }
}

// Ctrl-C in the wait before a restart ends the run there: no session starts
// again, and the run ends at once with "Process cancelled!".
TEST_F(CliStop, CtrlCInTheWaitBeforeARestartStartsNoSession) {
    TSimConfig silent;
    silent.silent = true;
    startSims(1, silent);
    TCliChild run(TARVEK2_CLI, {"update", "--port", ports[0], "--max-restarts", "5"});
    const std::string repeat = "Repeat update because communication error!";
    for (int i = 0; i < 3000 && run.out().find(repeat) == std::string::npos; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_NE(run.out().find(repeat), std::string::npos) << run.out();
    run.signal(SIGINT);
    ASSERT_EQ(run.wait(30s), 20) << run.out() << run.err();
    const auto lines = linesOf(run.out());
    EXPECT_EQ(countOf(run.out(), "Start at serial port"), 1) << run.out();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Process cancelled!"), std::string::npos) << run.out();
}

} // namespace
