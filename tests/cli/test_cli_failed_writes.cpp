// The built tarvek2-cli whose output cannot be written: standard output on
// /dev/full or on a pipe whose reader went away, and a log folder on a tmpfs
// of a few KB, full at the start or filled while the update runs.  Nothing
// written is lost without a word, a reader that leaves is no loss, and a log
// folder without room is refused before the logger is touched.
#include "TSimulatedLogger.h"
#include "cli_child.h"
#include "small_tmpfs_linux.h"
#include "text_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr auto kUpdateLimit = 120s; // an unpaced update takes about 5 s, 10 s with a restart

enum class TStdout {
    file,        // a file that takes everything
    full,        // /dev/full: every write fails with ENOSPC
    readerLeaves // a pipe whose reader reads the first line and goes ("| head -1")
};

enum class TLogFolder {
    none,
    withoutRoom,       // a tmpfs of 8 KB: less than one port's logs need
    fillsDuringTheRun, // a tmpfs of 32 KB that another program fills once the log has begun
};

struct FailedWriteCase {
    const char* name;
    TStdout out;
    TLogFolder log;
    std::vector<std::string> options; // after "update --port P"
    std::uint16_t updateInfo;         // 0xFFFE: an image fits; else the session ends with 47
    int corruptEchoAt;                // a restart makes the log longer than the tmpfs's page
    int exit;
    // The one note of a failed write or refusal expected on standard error
    // (empty: no "cannot write" at all).
    std::string note;
    bool updated; // the logger got its update; false: the logger was never touched when refused
};

// Its name, not its bytes, in the test's name and messages.
void PrintTo(const FailedWriteCase& c, std::ostream* os) {
    *os << c.name;
}

class CliFailedWrites : public ::testing::TestWithParam<FailedWriteCase> {};

// The path of the one log file in dir once it has its heading; empty when
// none came in time.
fs::path logWithHeading(const fs::path& dir) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), last; !ec && it != last; it.increment(ec))
            if (it->path().extension() == ".log" && fs::file_size(it->path(), ec) > 0)
                return it->path();
        std::this_thread::sleep_for(5ms);
    }
    return {};
}

// Reads up to the first line break on fd; false when none came in time.
bool readFirstLine(int fd) {
    char c = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0) return false;
        if (::read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
    }
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_P(CliFailedWrites, AreToldOnceAndTheStatusSaysSo) {
    const auto& c = GetParam();
    std::unique_ptr<TSmallTmpfs> tmpfs;
    if (c.log != TLogFolder::none) {
        tmpfs = std::make_unique<TSmallTmpfs>(c.log == TLogFolder::withoutRoom ? "8k" : "32k");
        ASSERT_TRUE(tmpfs->mounted()) << tmpfs->whyNot();
    }
    TSimConfig config;
    config.updateInfo = c.updateInfo;
    config.corruptEchoAt = c.corruptEchoAt;
    TSimulatedLogger sim(config);
    ASSERT_TRUE(sim.start()) << sim.lastError();

    std::vector<std::string> args{"update", "--port", sim.portPath()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const fs::path logs = tmpfs ? tmpfs->path() / "logs" : fs::path();
    if (tmpfs) args.insert(args.end(), {"--log-dir", logs.string()});

    int pipeEnds[2] = {-1, -1};
    int outFd = -1;
    if (c.out == TStdout::full) outFd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (c.out == TStdout::readerLeaves) {
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        outFd = pipeEnds[1];
    }
    ASSERT_TRUE(c.out == TStdout::file || outFd >= 0);
    TCliChild run(TARVEK2_CLI, args, {}, outFd);
    if (outFd >= 0) ::close(outFd);
    if (c.out == TStdout::readerLeaves) {
        EXPECT_TRUE(readFirstLine(pipeEnds[0]));
        ::close(pipeEnds[0]);
    }
    fs::path log;
    if (c.log == TLogFolder::fillsDuringTheRun) {
        // Another program takes the rest of the disk once the log has begun.
        log = logWithHeading(logs);
        ASSERT_FALSE(log.empty()) << run.err();
        ASSERT_TRUE(tmpfs->fill());
    }

    const int exit = run.wait(kUpdateLimit);
    const std::string err = run.err();
    EXPECT_EQ(exit, c.exit) << err;
    if (c.note.empty()) {
        EXPECT_EQ(err.find("cannot write"), std::string::npos) << err;
    } else {
        EXPECT_EQ(count(err, c.note), 1u) << err;
    }
    if (!log.empty()) {
        EXPECT_NE(err.find("tarvek2-cli: cannot write the log file " + log.string() + ": "),
                  std::string::npos)
            << err;
    }
    const TSimRecord r = sim.record();
    EXPECT_EQ(r.updateDone, c.updated);
    if (c.exit == 1) {
        EXPECT_EQ(r.frames + r.badFrames + r.records + r.badRecords, 0);
        EXPECT_FALSE(fs::exists(logs) && !fs::is_empty(logs));
    }
}

const std::string kFullStdout =
    "tarvek2-cli: cannot write to standard output: No space left on device; its record is "
    "incomplete.\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailedWrites,
    ::testing::Values(
        // The update goes on, and a success does not end with 0.
        FailedWriteCase{"JsonOnAFullDevice",
                        TStdout::full,
                        TLogFolder::none,
                        {"--json"},
                        0xFFFE,
                        0,
                        50,
                        kFullStdout,
                        true},
        // The session's failure is the bigger news; the note still comes.
        FailedWriteCase{"FailedUpdateKeepsItsStatus",
                        TStdout::full,
                        TLogFolder::none,
                        {"--quiet"},
                        0x1234,
                        0,
                        47,
                        kFullStdout,
                        false},
        // "| head -1": the reader took what it wanted, as before.
        FailedWriteCase{"ReaderThatLeavesIsNoLoss",
                        TStdout::readerLeaves,
                        TLogFolder::none,
                        {},
                        0xFFFE,
                        0,
                        0,
                        "",
                        true},
        FailedWriteCase{"LogFolderWithoutRoomIsRefusedFirst",
                        TStdout::file,
                        TLogFolder::withoutRoom,
                        {},
                        0xFFFE,
                        0,
                        1,
                        "cannot be used: its file system has 8192 bytes free, and the log files "
                        "of 1 port need 16384 (16 KiB a port). No port was opened",
                        false},
        FailedWriteCase{"LogFolderThatFillsDuringTheRun",
                        TStdout::file,
                        TLogFolder::fillsDuringTheRun,
                        {},
                        0xFFFE,
                        2000,
                        50,
                        ": No space left on device; its record is incomplete.\n",
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
