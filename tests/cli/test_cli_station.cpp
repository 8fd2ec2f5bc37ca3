// tarvek2-cli station against simulated loggers whose ports appear as links
// in a folder of the test's, as a hub's naming or /dev/serial/by-id would:
// plugged in (a link made), held by another program when it appears,
// pulled (the link removed) and plugged in again, a logger whose line is
// cut, then Ctrl-C; the result lines, the tally, the exit status and
// results.csv.
#include "TSimulatedLogger.h"
#include "cli_child.h"
#include "csv_reader.h"
#include "port_holder.h"
#include "temp_folder.h"
#include "text_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto kLimit = 120s;

// The result lines: the time of day, then a row of the summary table.
std::vector<std::vector<std::string>> stationRows(const std::string& out) {
    static const std::regex time(R"(\d\d:\d\d:\d\d)");
    std::vector<std::vector<std::string>> rows;
    for (const auto& l : linesOf(out)) {
        auto f = fieldsOf(l);
        if (!f.empty() && std::regex_match(f[0], time)) rows.push_back(std::move(f));
    }
    return rows;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class CliStation : public ::testing::Test {
  protected:
    TSimulatedLogger& startSim(TSimConfig config = {}) {
        sims.push_back(std::make_unique<TSimulatedLogger>(config));
        EXPECT_TRUE(sims.back()->start()) << sims.back()->lastError();
        return *sims.back();
    }
    void plug(const TSimulatedLogger& sim, const std::string& name) {
        fs::create_symlink(sim.portPath(), links / name);
    }
    void pull(const std::string& name) { fs::remove(links / name); }
    std::string port(const std::string& name) const { return (links / name).string(); }

    TTempFolder temp{"tarvek2-cli-station"};
    const fs::path links = temp.path() / "hub";
    const fs::path logs = temp.path() / "logs";
    std::vector<std::unique_ptr<TSimulatedLogger>> sims;
};

TEST_F(CliStation, PlugBusyPlugPullReplugCutAndCtrlC) {
    // Forked while this process runs no thread yet (the simulators start
    // theirs).
    TPortHolder holder;
    ASSERT_TRUE(holder.running());
    fs::create_directories(links);
    TSimulatedLogger& a = startSim();
    plug(a, "logger-a"); // there when the station starts
    TCliChild run(TARVEK2_CLI, {"station", "--port", (links / "logger-*").string(), "--log-dir",
                                logs.string(), "--max-restarts", "1"});
    auto rows = [&] { return stationRows(run.out()).size(); };
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; })) << run.out() << run.err();

    // Plugged in while another program holds it: it waits, nothing reaches
    // the logger, and once the port is free it is updated.
    TSimulatedLogger& b = startSim();
    ASSERT_TRUE(holder.hold(b.portPath()));
    plug(b, "logger-b");
    const std::string waiting = port("logger-b") + "\ttarvek2-cli: waiting: in use by another "
                                                   "program; it is tried again every second "
                                                   "until it opens or goes.";
    ASSERT_TRUE(waitUntil([&] { return run.err().find(waiting) != std::string::npos; }))
        << run.err();
    std::this_thread::sleep_for(2500ms); // tried again twice or so
    EXPECT_EQ(b.record().frames, 0);
    EXPECT_EQ(rows(), 1u);
    ASSERT_TRUE(holder.release());
    ASSERT_TRUE(waitUntil([&] { return rows() == 2; })) << run.out() << run.err();

    // Pulled and plugged in again (another logger on the same link): updated
    // again.
    pull("logger-a");
    std::this_thread::sleep_for(300ms);
    TSimulatedLogger& c = startSim();
    plug(c, "logger-a");
    ASSERT_TRUE(waitUntil([&] { return rows() == 3; })) << run.out() << run.err();

    // A logger whose line is cut halfway fails; the others stay as they are.
    TSimConfig cut;
    cut.cutAt = 40;
    TSimulatedLogger& d = startSim(cut);
    plug(d, "logger-d");
    ASSERT_TRUE(waitUntil([&] { return rows() == 4; })) << run.out() << run.err();

    run.signal(SIGINT);
    const int status = run.wait(30s);
    const auto r = stationRows(run.out());
    ASSERT_EQ(r.size(), 4u) << run.out();
    const std::vector<std::string> ports{port("logger-a"), port("logger-b"), port("logger-a"),
                                         port("logger-d")};
    for (std::size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(r[i].size(), 9u);
        EXPECT_EQ(r[i][1], ports[i]);
        EXPECT_EQ(r[i][2] == "0", i < 3);
    }
    for (const auto* sim : {&a, &b, &c}) {
        EXPECT_TRUE(sim->record().updateDone);
        EXPECT_EQ(sim->record().runs, 1);
    }
    EXPECT_FALSE(d.record().updateDone);
    // The status of the one logger that failed; the tally closes the output.
    EXPECT_EQ(std::to_string(status), r[3][2]);
    EXPECT_NE(status, 0);
    EXPECT_TRUE(std::regex_match(linesOf(run.out()).back(),
                                 std::regex(R"(3 PASS, 1 FAIL, 0 CANCELLED in \d+ s)")))
        << run.out();

    // The record of the shift: a line per logger, in the order they ended.
    const TCsvText csv = readCsv(readFile(logs / "results.csv"));
    EXPECT_EQ(csv.badEnds, 0);
    ASSERT_EQ(csv.records.size(), 5u);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& f = csv.records[i + 1];
        ASSERT_EQ(f.size(), 12u);
        EXPECT_EQ(f[1], ports[i]);
        EXPECT_EQ(f[7], i < 3 ? "PASS" : "FAIL");
        EXPECT_EQ(f[8], r[i][2]);
        EXPECT_EQ(f[9], i < 3 ? "2365" : std::to_string(d.record().echoes));
    }
    int logFiles = 0;
    for (const auto& e : fs::directory_iterator(logs))
        logFiles += e.path().extension() == ".log" ? 1 : 0;
    EXPECT_EQ(logFiles, 4);
}

} // namespace
