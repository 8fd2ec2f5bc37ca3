// The station as the desktop programs' station window drives it: scripted
// loggers on fake ports, the list of ports present in the test's hands, and
// a fake clock for the runs.  A row per logger in the order they came, its
// result word, the tally, results.csv and a log per logger in the folder;
// a port held by another program, a logger pulled in the middle of its
// write, a port that stays, one that goes and comes back, and "Cancel all".
#include "csv_reader.h"
#include "logger_bench.h"
#include "station/stationDesk.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace {

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A log's lines: a text file, with the system's line ends.
std::vector<std::string> logLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class StationDesk : public ::testing::Test {
  protected:
    TSharedFakeClock clock;
    TBench bench;
    TTempFolder folder{"tarvek2-station-desk"};
    std::mutex presentLock; // the list is read on the window's thread
    std::vector<std::string> present;
    std::unique_ptr<TStationDesk> desk;

    void SetUp() override {
        TStationDeskSetup d = stationDeskSetup({"tarvek2-update", "station:+"}, &clock);
        d.start.setup.opener = [this](const std::string& port, int baud, TPortProblem& problem) {
            return opener ? opener(port, baud, problem) : bench.opener()(port, baud, problem);
        };
        d.folder = folder.path().string();
        d.listPorts = [this] {
            std::lock_guard<std::mutex> l(presentLock);
            return present;
        };
        desk = std::make_unique<TStationDesk>(std::move(d), clock);
    }
    void TearDown() override { desk.reset(); }

    void plug(std::vector<std::string> ports) {
        std::lock_guard<std::mutex> l(presentLock);
        present = std::move(ports);
    }
    // The window's timer: a tenth of a second of the run's clock between
    // looks, until done() or the rows no longer change for long.
    bool lookUntil(const std::function<bool()>& done, int looks = 20000) {
        for (int i = 0; i < looks; ++i) {
            clock.now += 100;
            desk->look(false);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return false;
    }
    bool allEnded(std::size_t rows) {
        const auto& r = desk->rows();
        return r.size() == rows &&
               std::all_of(r.begin(), r.end(), [](const TStationRow& row) { return row.ended(); });
    }
    std::vector<std::string> words() const {
        std::vector<std::string> w;
        for (const auto& row : desk->rows())
            w.push_back(row.port + " " + row.word);
        return w;
    }
    std::vector<std::filesystem::path> logs() const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().extension() == ".log") found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    TPortOpener opener; // replaces the bench's opener where set
};

// Silence from record n on: the logger's line was cut there.
void cutAtRecord(TScriptedLogger& logger, int n) {
    logger.fault = [n](TExchange& ex) {
        if (ex.kind == TExchange::dataRecord && ex.recordIndex >= n) ex.answer.clear();
    };
}

// Two loggers plugged in together, one whose line is cut: a row each with
// the logger, the image and the result; the tally, results.csv and a log
// per logger that ends with its result.
TEST_F(StationDesk, EachLoggerThatArrivesGetsItsRowAndItsRecord) {
    bench.add("COM1");
    cutAtRecord(bench.add("COM2"), 5);
    EXPECT_TRUE(desk->rows().empty());
    EXPECT_FALSE(desk->busy());
    plug({"COM1", "COM2"});
    ASSERT_TRUE(lookUntil([&] { return allEnded(2); })) << ::testing::PrintToString(words());
    EXPECT_FALSE(desk->busy());

    const auto& rows = desk->rows();
    std::set<std::string> seen;
    for (const auto& row : rows) {
        seen.insert(row.port + " " + row.word);
        EXPECT_EQ(row.logger.rfind("Tarvek2 ", 0), 0u) << row.logger;
        EXPECT_NE(row.logger.find("V2.07"), std::string::npos) << row.logger;
        EXPECT_FALSE(row.image.empty());
        EXPECT_TRUE(std::regex_match(row.time, std::regex(R"(\d\d:\d\d:\d\d)"))) << row.time;
        EXPECT_TRUE(row.timeLeft.empty());
        EXPECT_FALSE(row.report.empty());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"COM1 PASS", "COM2 FAIL"}));
    for (const auto& row : rows) {
        if (row.word == "PASS") {
            EXPECT_EQ(row.progress, 100);
            EXPECT_EQ(row.text, "Update Tarvek2 V2.08 succesfully completed.");
        } else {
            EXPECT_LT(row.progress, 100);
            EXPECT_FALSE(row.text.empty());
        }
    }
    EXPECT_TRUE(
        std::regex_match(desk->tallyText(), std::regex("1 PASS, 1 FAIL, 0 CANCELLED in .+")))
        << desk->tallyText();

    // results.csv: the header and a line per logger.
    EXPECT_EQ(desk->resultsPath(), (folder.path() / "results.csv").string());
    const TCsvText csv = readCsv(fileText(desk->resultsPath()));
    ASSERT_EQ(csv.records.size(), 3u) << fileText(desk->resultsPath());
    // Each log ends with its logger's result and the records written.
    const auto found = logs();
    ASSERT_EQ(found.size(), 2u);
    std::set<std::string> lastWords;
    for (const auto& p : found) {
        const auto lines = logLines(p);
        ASSERT_GE(lines.size(), 3u) << p;
        EXPECT_EQ(lines[0].rfind("Tarvek2 station, ", 0), 0u) << lines[0];
        const std::string& result = lines[lines.size() - 2];
        lastWords.insert(result.substr(0, result.find(':')));
        EXPECT_TRUE(
            std::regex_match(lines.back(), std::regex(R"(\d+ of \d+ records were written\.)")))
            << lines.back();
    }
    EXPECT_EQ(lastWords, (std::set<std::string>{"PASS", "FAIL"}));
}

// A port that stays is not updated again; one that goes and comes back with
// a logger is, in a row of its own below the first.
TEST_F(StationDesk, APortIsUpdatedAgainOnlyAfterItWentAndCameBack) {
    bench.add("COM1");
    plug({"COM1"});
    ASSERT_TRUE(lookUntil([&] { return allEnded(1); }));
    lookUntil([] { return false; }, 50); // five seconds more, plugged in
    EXPECT_EQ(desk->rows().size(), 1u);
    EXPECT_EQ(bench.loggers["COM1"]->opens, 1);

    plug({});
    lookUntil([] { return false; }, 20);
    bench.add("COM1"); // a fresh logger on the same port
    plug({"COM1"});
    ASSERT_TRUE(lookUntil([&] { return allEnded(2); })) << ::testing::PrintToString(words());
    EXPECT_EQ(words(), (std::vector<std::string>{"COM1 PASS", "COM1 PASS"}));
    EXPECT_EQ(bench.loggers["COM1"]->opens, 1);
    EXPECT_TRUE(
        std::regex_match(desk->tallyText(), std::regex("2 PASS, 0 FAIL, 0 CANCELLED in .+")));
}

// A logger pulled in the middle of its write: its row ends FAIL with the
// records that were written, nothing starts while the port is gone, and the
// logger plugged in again is updated in a new row.
TEST_F(StationDesk, ALoggerPulledMidWriteFailsAndIsUpdatedWhenItIsBack) {
    std::atomic<bool> pulled{false};
    bench.add("COM1").fault = [&](TExchange& ex) {
        if (ex.kind == TExchange::dataRecord && ex.recordIndex == 600) pulled = true;
        if (pulled) ex.answer.clear();
    };
    const TPortOpener benchOpener = bench.opener();
    opener = [&](const std::string& port, int baud, TPortProblem& problem) {
        return pulled ? TScriptedLogger::failingOpener()(port, baud, problem)
                      : benchOpener(port, baud, problem);
    };
    plug({"COM1"});
    ASSERT_TRUE(lookUntil([&] {
        if (pulled) plug({});
        return allEnded(1);
    }));
    const TStationRow first = desk->rows()[0];
    EXPECT_EQ(first.word, "FAIL");
    EXPECT_GT(first.progress, 0) << first.text << "\n" << ::testing::PrintToString(first.report);
    EXPECT_LT(first.progress, 100);
    lookUntil([] { return false; }, 30);
    EXPECT_EQ(desk->rows().size(), 1u) << "nothing starts while the port is gone";

    bench.add("COM1");
    pulled = false;
    plug({"COM1"});
    ASSERT_TRUE(lookUntil([&] { return allEnded(2); }));
    EXPECT_EQ(words(), (std::vector<std::string>{"COM1 FAIL", "COM1 PASS"}));
}

// A port that another program holds waits in its row with the reason, is
// tried again and updated once it opens; the station is busy meanwhile.
TEST_F(StationDesk, APortHeldByAnotherProgramWaitsInItsRow) {
    bench.add("COM1");
    std::atomic<int> tries{0};
    std::atomic<bool> held{true};
    const TPortOpener benchOpener = bench.opener();
    opener = [&](const std::string& port, int baud, TPortProblem& problem) {
        ++tries;
        if (held) {
            problem.cause = TPortCause::busy;
            problem.step = TPortStep::lock;
            problem.sPath = port;
            return TPortHandle();
        }
        return benchOpener(port, baud, problem);
    };
    plug({"COM1"});
    ASSERT_TRUE(lookUntil([&] { return tries >= 3; }));
    ASSERT_EQ(desk->rows().size(), 1u);
    EXPECT_FALSE(desk->rows()[0].ended());
    EXPECT_NE(desk->rows()[0].text.find("in use by another program"), std::string::npos)
        << desk->rows()[0].text;
    EXPECT_TRUE(desk->busy());
    EXPECT_EQ(bench.loggers["COM1"]->opens, 0);

    held = false;
    ASSERT_TRUE(lookUntil([&] { return allEnded(1); }));
    EXPECT_EQ(words(), (std::vector<std::string>{"COM1 PASS"}));
    EXPECT_EQ(bench.loggers["COM1"]->opens, 1);
}

// "Cancel all" ends the run that goes on and the port that waits, each
// CANCELLED; the station goes on: a logger plugged in later is updated, the
// cancelled ones that stay are not started again.
TEST_F(StationDesk, CancelAllEndsEveryRowAndTheStationGoesOn) {
    TExchangeGate identified;
    bench.add("COM1").fault =
        identified.at([](const TExchange& ex) { return ex.kind == TExchange::identify; });
    bench.add("COM3");
    const TPortOpener benchOpener = bench.opener();
    opener = [&](const std::string& port, int baud, TPortProblem& problem) {
        if (port == "COM2") { // held for good
            problem.cause = TPortCause::busy;
            problem.step = TPortStep::lock;
            problem.sPath = port;
            return TPortHandle();
        }
        return benchOpener(port, baud, problem);
    };
    plug({"COM1", "COM2"});
    ASSERT_TRUE(lookUntil([&] { return identified.reached && desk->rows().size() == 2; }));
    EXPECT_TRUE(desk->busy());

    desk->cancelAll();
    identified.release();
    ASSERT_TRUE(lookUntil([&] { return allEnded(2) && !desk->busy(); }))
        << ::testing::PrintToString(words());
    const auto endedWords = words();
    std::set<std::string> ended(endedWords.begin(), endedWords.end());
    EXPECT_EQ(ended, (std::set<std::string>{"COM1 CANCELLED", "COM2 CANCELLED"}));
    EXPECT_TRUE(
        std::regex_match(desk->tallyText(), std::regex("0 PASS, 0 FAIL, 2 CANCELLED in .+")));

    plug({"COM1", "COM2", "COM3"});
    ASSERT_TRUE(lookUntil([&] { return allEnded(3); }));
    lookUntil([] { return false; }, 30);
    ASSERT_EQ(desk->rows().size(), 3u) << ::testing::PrintToString(words());
    EXPECT_EQ(words()[2], "COM3 PASS");
    EXPECT_EQ(bench.loggers["COM1"]->opens, 1);
}

// A folder where no log can be written: the logger is let go untouched, its
// row says why, and the tally line tells that results.csv was not written.
TEST_F(StationDesk, ALoggerWhoseLogCannotBeWrittenIsNotTouched) {
    desk.reset();
    const auto notAFolder = folder.path() / "station";
    std::ofstream(notAFolder) << "a file where the folder should be\n";
    TStationDeskSetup d = stationDeskSetup({"tarvek2-update", "station:+"}, &clock);
    d.start.setup.opener = bench.opener();
    d.folder = notAFolder.string();
    d.listPorts = [this] { return present; };
    desk = std::make_unique<TStationDesk>(std::move(d), clock);
    bench.add("COM1");
    plug({"COM1"});
    ASSERT_TRUE(lookUntil([&] { return allEnded(1); }));
    const TStationRow& row = desk->rows()[0];
    EXPECT_EQ(row.word, "FAIL");
    EXPECT_EQ(row.text.rfind("Not updated: its log file cannot be written (", 0), 0u) << row.text;
    // Opened to see that no other program holds it, closed without a word.
    EXPECT_TRUE(bench.loggers["COM1"]->log.empty());
    EXPECT_FALSE(bench.loggers["COM1"]->open);
    EXPECT_NE(desk->tallyText().find(" - cannot write " + (notAFolder / "results.csv").string()),
              std::string::npos)
        << desk->tallyText();
}

// A session's notifications wake the window once until it pumps them: a
// burst of records is one message in the window's queue, not thousands.
TEST_F(StationDesk, ABurstOfNotificationsWakesTheWindowOnce) {
    std::atomic<int> wakes{0};
    desk->onWake([&] { ++wakes; });
    // The logger stops answering at record 50 until the test lets it go on.
    TExchangeGate record50;
    bench.add("COM1").fault = record50.at([](const TExchange& ex) {
        return ex.kind == TExchange::dataRecord && ex.recordIndex == 50;
    });
    plug({"COM1"});
    ASSERT_TRUE(lookUntil([&] { return record50.reached && !desk->rows().empty(); }));
    EXPECT_EQ(wakes, 1); // fifty records and more, one wake: the window did not pump
    desk->pump();
    record50.release();
    ASSERT_TRUE(lookUntil([&] { return allEnded(1); }));
    EXPECT_EQ(wakes, 2); // the rest of the run, one wake more
}

// Closing the window while a row runs: the desk's end cancels it and waits
// for its port to close.
TEST_F(StationDesk, TheEndOfTheDeskClosesEveryPort) {
    std::atomic<bool> identified{false};
    bench.add("COM1").fault = [&](TExchange& ex) {
        if (ex.kind == TExchange::identify) {
            identified = true;
            ex.answer.clear();
        }
    };
    plug({"COM1"});
    ASSERT_TRUE(lookUntil([&] { return identified.load(); }));
    desk.reset();
    EXPECT_FALSE(bench.loggers["COM1"]->open);
    const auto found = logs();
    ASSERT_EQ(found.size(), 1u);
    const auto lines = logLines(found[0]);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("CANCELLED: ", 0), 0u) << lines.back();
}

} // namespace
