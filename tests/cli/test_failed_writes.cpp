// Writes that fail, in-process: a watched stream tells its record once, with
// the cause, whether the failure shows at the write or only at the flush;
// every screen of "update" tells a failed standard output and ends with 50
// (a failed session keeps its status, a reader that left is no loss); and a
// log folder without room for the run is refused.
#include "cli/commands/sessionCommand.h"
#include "cli/output/freeSpace.h"
#include "cli/output/logFile.h"
#include "cli/output/writeWatch.h"
#include "failing_buf.h"
#include "logger_bench.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct RecordCase {
    const char* name;
    const char* what;
    bool readerMayLeave;
    int err;
    TFailingBuf::TWhen when;
    std::string note; // empty: not a loss
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class WatchedRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(WatchedRecord, ToldOnceWithItsCause) {
    const auto& c = GetParam();
    TRecordWatch watch;
    TFailingBuf buf(c.err, c.when);
    std::ostream target(&buf);
    TWatchedStream out(target, watch.add(c.what, c.readerMayLeave));
    for (int i = 0; i < 3; ++i)
        out << "line " << i << '\n' << std::flush;
    EXPECT_FALSE(out.good());
    EXPECT_EQ(watch.takeNotes(), c.note);
    EXPECT_EQ(watch.takeNotes(), ""); // one note per record, not one per line
    EXPECT_EQ(watch.incomplete(), !c.note.empty());
}

using TWhen = TFailingBuf::TWhen;

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchedRecord,
    ::testing::Values(
        RecordCase{"FullDisk", "the log file /x/ttyUSB0.log", false, ENOSPC, TWhen::atWrite,
                   "tarvek2-cli: cannot write the log file /x/ttyUSB0.log: No space left on "
                   "device; its record is incomplete.\n"},
        // A buffered file whose disk filled fails only when it is flushed.
        RecordCase{"FailureOnlyAtTheFlush", "to standard output", true, EIO, TWhen::atFlush,
                   "tarvek2-cli: cannot write to standard output: Input/output error; its "
                   "record is incomplete.\n"},
        // "| head": the reader took what it wanted.
        RecordCase{"ReaderLeft", "to standard output", true, EPIPE, TWhen::atWrite, ""},
        // A log file has no reader to leave: a broken pipe there is a loss.
        RecordCase{"BrokenPipeOfALogFile", "the log file /x/ttyUSB0.log", false, EPIPE,
                   TWhen::atWrite,
                   "tarvek2-cli: cannot write the log file /x/ttyUSB0.log: Broken pipe; its "
                   "record is incomplete.\n"},
        RecordCase{"NoCauseGiven", "to standard output", true, 0, TWhen::atWrite,
                   "tarvek2-cli: cannot write to standard output: the system gave no cause; its "
                   "record is incomplete.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScreenCase {
    const char* name;
    std::vector<const char*> loggers; // per port COM1, COM2, ...: "ok" or "47"
    bool json, quiet, terminal;
    int err; // what standard output fails with
    int exit;
    bool note;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedStandardOutput : public ::testing::TestWithParam<ScreenCase> {};

// Every screen tells it, the progress bar and the live lines included.
TEST_P(FailedStandardOutput, IsToldOnceAndEndsWithItsStatus) {
    const auto& c = GetParam();
    TSharedFakeClock clock;
    TBench bench;
    std::atomic<bool> cancel{false};
    TFailingBuf buf(c.err, TFailingBuf::TWhen::atWrite);
    std::ostream out(&buf);
    std::ostringstream err;
    TUpdateOptions o;
    o.json = c.json;
    o.quiet = c.quiet;
    for (std::size_t i = 0; i < c.loggers.size(); ++i) {
        const std::string port = "COM" + std::to_string(i + 1);
        o.ports.push_back(port);
        TScriptedIdentity id;
        if (std::string(c.loggers[i]) == "47") id.updateInfo = 0x1234;
        bench.add(port, id);
    }
    TCommandEnv env{out, err, [] { return false; }, "SOURCE", c.terminal, cancel, {}};
    env.seams.clock = &clock;
    env.seams.opener = bench.opener();
    env.seams.idleEvery = std::chrono::milliseconds(5);
    env.seams.width = 80;
    EXPECT_EQ(runSessionCommand(o, env), c.exit) << err.str();
    const std::string note = "tarvek2-cli: cannot write to standard output: ";
    const std::string e = err.str();
    const auto first = e.find(note);
    EXPECT_EQ(first != std::string::npos, c.note) << e;
    if (first != std::string::npos) {
        EXPECT_EQ(e.find(note, first + 1), std::string::npos) << e;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FailedStandardOutput,
    ::testing::Values(
        ScreenCase{"Text", {"ok"}, false, false, false, ENOSPC, 50, true},
        ScreenCase{"TextWithTheProgressBar", {"ok"}, false, false, true, ENOSPC, 50, true},
        ScreenCase{"Json", {"ok"}, true, false, false, ENOSPC, 50, true},
        ScreenCase{"Quiet", {"ok"}, false, true, false, ENOSPC, 50, true},
        ScreenCase{
            "SeveralPortsAndTheSummary", {"ok", "ok"}, false, false, false, ENOSPC, 50, true},
        ScreenCase{"SeveralPortsOnLiveLines", {"ok", "ok"}, false, false, true, ENOSPC, 50, true},
        // The failed session is the bigger news.
        ScreenCase{
            "AFailedPortKeepsItsStatus", {"ok", "47"}, false, false, false, ENOSPC, 47, true},
        ScreenCase{"ReaderLeft", {"ok", "ok"}, true, false, false, EPIPE, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

class LogDirRoom : public TempFolderTest {};

// The free room of the folder's file system against 16 KiB a port.
TEST_F(LogDirRoom, IsEnoughForEveryPortOfTheRun) {
    const std::string folder = dir.path().string();
    std::uint64_t free = 0;
    std::string why;
    ASSERT_TRUE(freeSpace(folder, free, why)) << why;
    ASSERT_GE(free, cLogRoomPerPort) << "the test needs 16 KiB free in " << folder;
    EXPECT_EQ(logDirRoomRefusal(folder, 1), "");
    // Far more ports than fit, whatever else the machine writes meanwhile.
    const std::size_t tooMany = static_cast<std::size_t>(free / cLogRoomPerPort) + (1u << 20);
    const std::string refusal = logDirRoomRefusal(folder, tooMany);
    EXPECT_EQ(refusal.rfind("its file system has ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(" bytes free, and the log files of " + std::to_string(tooMany) +
                           " ports need " + std::to_string(tooMany * cLogRoomPerPort) +
                           " (16 KiB a port)"),
              std::string::npos)
        << refusal;
    // A folder whose room cannot be told is no folder to write the run to.
    EXPECT_EQ(logDirRoomRefusal((dir / "missing").string(), 1)
                  .rfind("the room left in it cannot be told: ", 0),
              0u);
}

} // namespace
