// The termios port against a pseudo-terminal whose master plays the logger.
#include "notify_recorder.h"
#include "pty_pair.h"
#include "serial/uRS232.h"
#include "serial/uRS232_posix.h"
#include "session/uCommThread.h"
#include "session/uExceptions1V0.h"
#include "session/uTarvekCommThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <numeric>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

namespace {

constexpr int cBaud = 9600;

class PosixPort : public ::testing::Test {
  protected:
    TPtyPair pty;

    TPortHandle open() { return openPort(pty.slavePath(), cBaud); }

    // A read that must end of its own accord: should it hang on a dead line,
    // the test binary stops with a message instead of hanging the run.
    static bool readOrAbort(IPort& port, std::uint8_t* data, std::size_t n, std::size_t& got) {
        auto pending = std::async(std::launch::async, [&] { return port.read(data, n, got); });
        if (pending.wait_for(5s) != std::future_status::ready) {
            std::fprintf(stderr, "read on a dead line did not end\n");
            std::abort();
        }
        return pending.get();
    }

    static std::chrono::milliseconds since(TClock::time_point t0) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - t0);
    }
};

// Whatever state the line was left in, the port comes up as raw 9600 8N1
// without flow control or character processing.
TEST_F(PosixPort, ConfiguresRaw9600EightNoneOneFromAnyEarlierState) {
    const int observer = pty.openObserver();
    ASSERT_GE(observer, 0);
    termios messy{};
    ASSERT_EQ(tcgetattr(observer, &messy), 0);
    messy.c_iflag |= IXON | IXOFF | ICRNL | INLCR | ISTRIP | INPCK;
    messy.c_oflag |= OPOST | ONLCR;
    messy.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    messy.c_cflag = (messy.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    cfsetispeed(&messy, B1200);
    cfsetospeed(&messy, B1200);
    ASSERT_EQ(tcsetattr(observer, TCSANOW, &messy), 0);

    TPortHandle port = open();
    ASSERT_TRUE(port);
    termios tio{};
    ASSERT_EQ(tcgetattr(observer, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B9600);
    EXPECT_EQ(cfgetispeed(&tio), B9600);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    closePort(port);
    EXPECT_FALSE(port);
    ::close(observer);
}

// Every byte value crosses the line unchanged in both directions: no CR/LF
// mapping, no XON/XOFF, no signal characters, no echo.
TEST_F(PosixPort, EveryByteValuePassesUnchangedBothWays) {
    TPortHandle port = open();
    ASSERT_TRUE(port);
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);

    std::size_t written = 0;
    ASSERT_TRUE(port->write(all.data(), all.size(), written));
    EXPECT_EQ(written, all.size());
    EXPECT_EQ(pty.receive(all.size()), all);

    pty.send(all);
    std::vector<std::uint8_t> got(all.size());
    std::size_t n = 0;
    ASSERT_TRUE(port->read(got.data(), got.size(), n));
    EXPECT_EQ(n, got.size());
    EXPECT_EQ(got, all);
    // Nothing came back to the master as echo.
    EXPECT_TRUE(pty.receive(1, 50ms).empty());
}

// A read returns the moment the asked-for bytes are in, long before its
// time-out, even when they arrive in pieces.
TEST_F(PosixPort, ReadReturnsAsSoonAsAllBytesAreIn) {
    TPortHandle port = open();
    ASSERT_TRUE(port);
    std::thread logger([this] {
        std::this_thread::sleep_for(20ms);
        pty.send({1, 2, 3, 4});
        std::this_thread::sleep_for(40ms);
        pty.send({5, 6, 7, 8});
    });
    std::uint8_t got[8] = {};
    std::size_t n = 0;
    const auto t0 = TClock::now();
    const bool ok = port->read(got, 8, n);
    const auto elapsed = since(t0);
    logger.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(got[7], 8);
    EXPECT_LT(elapsed.count(), readTimeoutMs(8)) << "waited for the time-out";
}

// A short read is a time-out after 200 + n ms with what came, not an error:
// nothing, part of the answer waiting before the read, or part of it arriving
// while the read waits for the whole.
TEST_F(PosixPort, ReadFromQuietLineEndsAtTimeOutWithWhatCame) {
    TPortHandle port = open();
    ASSERT_TRUE(port);
    struct TCase {
        std::size_t before;
        std::size_t during;
    };
    for (const TCase c : {TCase{0, 0}, TCase{3, 0}, TCase{0, 5}, TCase{2, 3}}) {
        SCOPED_TRACE(std::to_string(c.before) + " before, " + std::to_string(c.during) +
                     " during the read");
        if (c.before) pty.send(std::vector<std::uint8_t>(c.before, 0x5A));
        std::thread logger([&] {
            if (c.during == 0) return;
            std::this_thread::sleep_for(50ms);
            pty.send(std::vector<std::uint8_t>(c.during, 0xA5));
        });
        std::uint8_t got[8] = {};
        std::size_t n = 99;
        const auto t0 = TClock::now();
        EXPECT_TRUE(port->read(got, 8, n));
        const auto elapsed = since(t0);
        logger.join();
        EXPECT_EQ(n, c.before + c.during);
        EXPECT_GE(elapsed.count(), readTimeoutMs(8));
        EXPECT_LT(elapsed.count(), 1000);
    }
}

// An answer that arrives in pieces, as a paced echo does, stays in the line
// discipline until it is complete: the read asked to be woken only once all
// the bytes it still expects are in (VMIN, at most 255), so it does not wake
// for each piece, and it returns the whole answer from one call.
TEST_F(PosixPort, AnswerInPiecesIsTakenWholeWhenItsLastByteIsIn) {
    TPortHandle port = open();
    ASSERT_TRUE(port);
    const int observer = pty.openObserver();
    ASSERT_GE(observer, 0);
    const auto vmin = [&] {
        termios tio{};
        EXPECT_EQ(tcgetattr(observer, &tio), 0);
        return static_cast<std::size_t>(tio.c_cc[VMIN]);
    };
    const auto waitingInput = [&] {
        int n = -1;
        EXPECT_EQ(ioctl(observer, FIONREAD, &n), 0);
        return static_cast<std::size_t>(n);
    };
    // Polls what the port's reader has asked for until it is as expected.
    const auto settlesAt = [&](std::size_t wantVmin, std::size_t wantWaiting) {
        const auto giveUp = TClock::now() + 2s;
        while ((vmin() != wantVmin || waitingInput() != wantWaiting) && TClock::now() < giveUp)
            std::this_thread::sleep_for(1ms);
        return vmin() == wantVmin && waitingInput() == wantWaiting;
    };

    struct TCase {
        std::size_t answer;
        std::size_t piece;
    };
    // A record's echo; a frame a byte at a time; more than VMIN can hold.
    for (const TCase c : {TCase{139, 35}, TCase{8, 1}, TCase{400, 100}}) {
        SCOPED_TRACE(std::to_string(c.answer) + " bytes in pieces of " + std::to_string(c.piece));
        std::vector<std::uint8_t> answer(c.answer);
        std::iota(answer.begin(), answer.end(), 7);
        std::vector<std::uint8_t> got(c.answer);
        std::size_t n = 0;
        auto pending = std::async(std::launch::async,
                                  [&] { return readOrAbort(*port, got.data(), got.size(), n); });
        std::size_t taken = 0; // bytes the read has taken out so far
        ASSERT_TRUE(settlesAt(std::min<std::size_t>(c.answer, 255), 0));
        for (std::size_t sent = 0; sent < c.answer;) {
            const std::size_t k = std::min(c.piece, c.answer - sent);
            pty.send(std::vector<std::uint8_t>(answer.begin() + sent, answer.begin() + sent + k));
            sent += k;
            if (sent == c.answer) break;
            const std::size_t asked = std::min<std::size_t>(c.answer - taken, 255);
            if (sent - taken >= asked) taken = sent; // enough in: it wakes and takes them
            const std::size_t stillAsked = std::min<std::size_t>(c.answer - taken, 255);
            ASSERT_TRUE(settlesAt(stillAsked, sent - taken)) << "after " << sent << " bytes";
            // A reader that woke for this piece would have taken it by now
            // (the whole loop stays well inside the read's 200 + n ms).
            std::this_thread::sleep_for(10ms);
            EXPECT_EQ(waitingInput(), sent - taken) << "after " << sent << " bytes";
        }
        ASSERT_TRUE(pending.get());
        EXPECT_EQ(n, c.answer);
        EXPECT_EQ(got, answer);
    }
    ::close(observer);
}

TEST_F(PosixPort, PurgeDropsWaitingInput) {
    TPortHandle port = open();
    ASSERT_TRUE(port);
    pty.send({1, 2, 3});
    std::this_thread::sleep_for(30ms);
    EXPECT_TRUE(port->clearError());
    EXPECT_TRUE(port->purge());
    pty.send({9});
    std::uint8_t got[4] = {};
    std::size_t n = 0;
    EXPECT_TRUE(port->read(got, 4, n));
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(got[0], 9);
}

// A second opener, root included, is refused while the first holds the
// port; the failed attempt leaves the holder's port as it was.
TEST_F(PosixPort, SecondOpenFailsAndLeavesFirstUndisturbed) {
    TPortHandle first = open();
    ASSERT_TRUE(first);
    EXPECT_FALSE(open());
    EXPECT_FALSE(openPort(pty.slaveName(), cBaud));

    const int observer = pty.openObserver();
    ASSERT_GE(observer, 0);
    EXPECT_TRUE(isExclusive(observer)) << "the failed open cleared the holder's exclusive flag";
    ::close(observer);

    std::size_t n = 0;
    const std::uint8_t frame[2] = {0x81, 0x00};
    ASSERT_TRUE(first->write(frame, 2, n));
    EXPECT_EQ(pty.receive(2), (std::vector<std::uint8_t>{0x81, 0x00}));
    pty.send({0x42});
    std::uint8_t got = 0;
    ASSERT_TRUE(first->read(&got, 1, n));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(got, 0x42);
}

// Closing releases everything at once: the lock and the exclusive flag (a
// pseudo-terminal would otherwise stay barred to the next ordinary user).
TEST_F(PosixPort, ClosedPortOpensAgainAtOnce) {
    for (int round = 0; round < 3; ++round) {
        TPortHandle port = open();
        ASSERT_TRUE(port) << "round " << round;
        closePort(port);
        EXPECT_FALSE(port);
        const int observer = pty.openObserver();
        ASSERT_GE(observer, 0);
        EXPECT_FALSE(isExclusive(observer));
        ::close(observer);
    }
    TPortHandle port = open();
    ASSERT_TRUE(port);
    port.reset(); // dropping the handle closes as well
    EXPECT_TRUE(open());
}

TEST(PosixPortName, NameWithoutLeadingSlashLiesUnderDev) {
    EXPECT_EQ(devicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(devicePath("pts/3"), "/dev/pts/3");
    EXPECT_EQ(devicePath("/dev/ttyACM0"), "/dev/ttyACM0");
    EXPECT_EQ(devicePath("/tmp/x"), "/tmp/x");
    EXPECT_EQ(devicePath(""), ""); // names no device file, and reads nothing past the name

    TPtyPair pty;
    TPortHandle port = openPort(pty.slaveName(), cBaud);
    ASSERT_TRUE(port) << pty.slaveName();
    std::size_t n = 0;
    const std::uint8_t b = 0x33;
    ASSERT_TRUE(port->write(&b, 1, n));
    EXPECT_EQ(pty.receive(1), std::vector<std::uint8_t>{0x33});
}

TEST(PosixPortName, UnusableNamesGiveTheInvalidHandle) {
    for (const char* name :
         {"", "tarvek2-no-such-port", "/dev/tarvek2-no-such-port", "/dev/null", "/tmp", " ttyS0"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(openPort(name, cBaud));
    }
    TPtyPair pty;
    EXPECT_FALSE(openPort(pty.slavePath(), 12345)) << "a rate the line cannot run";
    EXPECT_TRUE(openPort(pty.slavePath(), cBaud)) << "the refused open held the port";
}

// The logger's end going away is a port failure, reported at once, not a
// quiet line to be polled until the retries run out.
TEST_F(PosixPort, OtherEndClosedIsAFailure) {
    TPortHandle port = open();
    ASSERT_TRUE(port);
    pty.closeMaster();
    std::uint8_t got[8] = {};
    std::size_t n = 0;
    const auto t0 = TClock::now();
    EXPECT_FALSE(readOrAbort(*port, got, 8, n));
    EXPECT_LT(since(t0).count(), 1000);
    const std::uint8_t frame[8] = {};
    EXPECT_FALSE(port->write(frame, 8, n));
}

TEST_F(PosixPort, OtherEndClosingDuringAReadEndsIt) {
    TPortHandle port = open();
    ASSERT_TRUE(port);
    std::thread logger([this] {
        std::this_thread::sleep_for(30ms);
        pty.send({7});
        pty.closeMaster();
    });
    std::uint8_t got[200] = {};
    std::size_t n = 0;
    const auto t0 = TClock::now();
    const bool ok = readOrAbort(*port, got, sizeof got, n);
    const auto elapsed = since(t0);
    logger.join();
    EXPECT_FALSE(ok);
    EXPECT_LT(elapsed.count(), readTimeoutMs(sizeof got)) << "waited for the time-out";
}

// A write is bounded as a whole: 200 + n ms, plus the time its bytes take
// on the line at the port's rate.
TEST(PosixPortDeadline, TheWriteDeadlineAddsTheLineTimeOfItsBytes) {
    struct TCase {
        std::size_t n;
        int iBaud;
        int lineMs;
        int deadlineMs;
    };
    const TCase cases[] = {
        {0, 9600, 0, 200},     {1, 9600, 2, 203},    {8, 9600, 9, 217},
        {139, 9600, 145, 484}, {96, 9600, 100, 396}, {8, 115200, 1, 209},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " bytes at " + std::to_string(c.iBaud));
        EXPECT_EQ(lineTimeMs(c.n, c.iBaud), c.lineMs);
        EXPECT_EQ(writeDeadlineMs(c.n, c.iBaud), c.deadlineMs);
    }
}

// The driver's output queue as a test plays it: a queue that empties after
// a few looks, one that never does (a stalled USB driver), one that cannot
// be asked.
class PosixPortDrain : public ::testing::Test {
  protected:
    TPtyPair pty;

    TPortHandle portWith(TOutputQueue queue) {
        const int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(fd, 0);
        return makePosixPort(fd, cBaud, std::move(queue));
    }

    // Writes a frame; should the write not end of its own accord, the test
    // binary stops with a message instead of hanging the run.
    static bool writeOrAbort(IPort& port, std::size_t& written) {
        static const std::uint8_t frame[8] = {0x81, 0, 0, 0, 0, 0, 0, 0xAA};
        auto pending =
            std::async(std::launch::async, [&] { return port.write(frame, 8, written); });
        if (pending.wait_for(10s) != std::future_status::ready) {
            std::fprintf(stderr, "a write on a stalled driver did not end\n");
            std::abort();
        }
        return pending.get();
    }
};

TEST_F(PosixPortDrain, AStalledOutputQueueFailsTheWriteAtItsDeadline) {
    int looks = 0;
    TPortHandle port = portWith([&](int, std::size_t& queued) {
        ++looks;
        queued = 5;
        return true;
    });
    std::size_t written = 0;
    const auto t0 = TClock::now();
    EXPECT_FALSE(writeOrAbort(*port, written));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - t0);
    // Not before the deadline: a slow driver has its full time.
    EXPECT_GE(elapsed.count(), writeDeadlineMs(8, cBaud));
    // It looked again as the queued bytes should have left, not in a spin.
    EXPECT_GT(looks, 1);
    EXPECT_LT(looks, writeDeadlineMs(8, cBaud));
    EXPECT_EQ(pty.receive(8).size(), 8u) << "the bytes themselves were handed over";
}

TEST_F(PosixPortDrain, AQueueThatEmptiesEndsTheWriteAndOneThatCannotBeAskedFailsIt) {
    int left = 3;
    TPortHandle draining = portWith([&](int, std::size_t& queued) {
        queued = static_cast<std::size_t>(left > 0 ? left-- : 0);
        return true;
    });
    std::size_t written = 0;
    EXPECT_TRUE(writeOrAbort(*draining, written));
    EXPECT_EQ(written, 8u);
    EXPECT_EQ(left, 0);
    draining.reset();

    TPortHandle unknown = portWith([](int, std::size_t&) { return false; });
    EXPECT_FALSE(writeOrAbort(*unknown, written));
}

// A session whose writes never leave the driver ends as a failed write does,
// with a port error, and soon: the first null frame's write is its last.
TEST_F(PosixPortDrain, ASessionOnAStalledDriverEndsWithAPortError) {
    TNotifyRecorder rec;
    TFWCatalog catalog;
    std::atomic<bool> cancel{false};
    int opens = 0;
    TPortOpener stalled = [&](const std::string&, int, TPortProblem&) {
        ++opens;
        return portWith([](int, std::size_t& queued) {
            queued = 1;
            return true;
        });
    };
    TCommThread session({&rec, TCmd::tCMD0, "stalled", &catalog, {}, &cancel, nullptr, stalled});
    session.Execute();
    EXPECT_EQ(opens, 1);
    ASSERT_EQ(rec.all.size(), 1u);
    EXPECT_EQ(rec.all[0].kind, cNT_ABORT);
    EXPECT_EQ(rec.all[0].value, cEX_PORT_IO);
    EXPECT_FALSE(session.PortProblem().failed());
}

// The answers to a port's requests, as a test plays the logger: each request
// taken in whole, then the answer paced at so much a byte, or at once.
class PosixPortAnswers : public ::testing::Test {
  protected:
    TPtyPair pty;
    // How far ahead each sleep of the port's reads went, in order.
    std::vector<std::chrono::microseconds> sleeps;

    // bSleep false: the sleeps are asked for but not slept.
    TPortHandle open(bool bSleep = true) {
        TPortProblem problem;
        return openPosixPort(
            pty.slavePath(), cBaud, problem, [this, bSleep](TClock::time_point until) {
                sleeps.push_back(
                    std::chrono::duration_cast<std::chrono::microseconds>(until - TClock::now()));
                if (bSleep) std::this_thread::sleep_until(until);
            });
    }

    struct TExchange {
        bool bWhole = false;                // the answer came back whole and unchanged
        bool bSlept = false;                // the read slept before it waited on the port
        std::chrono::microseconds sleep{0}; // how far ahead that sleep went
        long wakes = 0;                     // the reading thread's voluntary context switches
    };

    // Writes a request of nRequest bytes and reads the answer of nAnswer
    // bytes, which the logger sends byteTime apart (0: at once).
    TExchange exchange(IPort& port, std::size_t nRequest, std::size_t nAnswer,
                       std::chrono::microseconds byteTime) {
        std::vector<std::uint8_t> answer(nAnswer);
        std::iota(answer.begin(), answer.end(), 1);
        std::thread logger([&] {
            if (pty.receive(nRequest).size() != nRequest) return;
            if (byteTime.count() == 0) {
                pty.send(answer);
                return;
            }
            const auto start = TClock::now();
            for (std::size_t i = 0; i < nAnswer; ++i) {
                std::this_thread::sleep_until(start + byteTime * static_cast<int>(i + 1));
                pty.send({answer[i]});
            }
        });
        const std::vector<std::uint8_t> request(nRequest, 0x3A);
        std::size_t written = 0;
        EXPECT_TRUE(port.write(request.data(), nRequest, written));
        const std::size_t sleptBefore = sleeps.size();
        std::vector<std::uint8_t> got(nAnswer);
        std::size_t n = 0;
        const long wakesBefore = threadWakes();
        const bool ok = port.read(got.data(), nAnswer, n);
        TExchange e;
        e.wakes = threadWakes() - wakesBefore;
        logger.join();
        e.bWhole = ok && n == nAnswer && got == answer;
        e.bSlept = sleeps.size() > sleptBefore;
        if (e.bSlept) e.sleep = sleeps.back();
        return e;
    }

    static long threadWakes() {
        rusage ru{};
        EXPECT_EQ(getrusage(RUSAGE_THREAD, &ru), 0);
        return ru.ru_nvcsw;
    }
};

// A paced echo is slept through: the first one is waited for from the start
// (the port knows nothing of its line yet), the later ones after a sleep, and
// the read then wakes a few times, not once for each of its bytes.
TEST_F(PosixPortAnswers, PacedEchoesAreSleptThroughAndTakenWithFewWakes) {
    TPortHandle port = open();
    ASSERT_TRUE(port);
    std::vector<TExchange> all;
    for (int i = 0; i < 6; ++i)
        all.push_back(exchange(*port, 139, 139, 1000us));
    std::string seen;
    for (const TExchange& e : all)
        seen +=
            std::string(e.bSlept ? " slept," : " no sleep,") + std::to_string(e.wakes) + " wakes;";
    SCOPED_TRACE(seen);
    for (const TExchange& e : all)
        EXPECT_TRUE(e.bWhole);
    EXPECT_FALSE(all[0].bSlept);
    // One of the later ones may find its echo in before its sleep ended
    // (the logger's thread picked the record up at once after slow ones),
    // and so be measured afresh after the next; the rest sleep.
    const auto later = std::vector<TExchange>(all.begin() + 1, all.end());
    EXPECT_GE(
        std::count_if(later.begin(), later.end(), [](const TExchange& e) { return e.bSlept; }), 4);
    std::vector<long> wakes;
    for (const TExchange& e : later)
        wakes.push_back(e.wakes);
    std::sort(wakes.begin(), wakes.end());
    EXPECT_LT(wakes[wakes.size() / 2], 139 / 4);
}

// A line that turns faster is followed at once: after its first fast echo
// no read sleeps through the paced echo's time any more.  (The sleeps are
// only asked for here: on a busy machine a sleep may end late, and an echo
// found whole then tells nothing.  How long a fast echo takes on a busy
// machine is the machine's, so the later reads may still ask for a short
// sleep; at rest they ask for none.)  A read that answers no write of the
// port never sleeps, nor does the read of a short answer.
TEST_F(PosixPortAnswers, ALineThatTurnsFasterIsFollowedAtOnce) {
    TPortHandle port = open(false);
    ASSERT_TRUE(port);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(exchange(*port, 139, 139, 1000us).bWhole) << "paced echo " << i + 1;
    ASSERT_FALSE(sleeps.empty()) << "nothing was learnt from the paced echoes";
    const std::chrono::microseconds pacedSleep = sleeps.back();
    ASSERT_GT(pacedSleep, 100ms) << "a paced echo of 139 bytes takes 139 ms";
    std::vector<TExchange> fast;
    for (int i = 0; i < 3; ++i)
        fast.push_back(exchange(*port, 139, 139, 0us));
    for (const TExchange& e : fast)
        EXPECT_TRUE(e.bWhole);
    for (std::size_t i = 1; i < fast.size(); ++i)
        EXPECT_LT(fast[i].sleep, pacedSleep / 2)
            << "fast echo " << i + 1 << " still sleeps through the paced echo's time";

    for (int i = 0; i < 3; ++i) {
        const TExchange e = exchange(*port, 8, 8, 1000us);
        EXPECT_TRUE(e.bWhole);
        EXPECT_FALSE(e.bSlept) << "an 8-byte answer";
    }

    const std::size_t before = sleeps.size();
    pty.send(std::vector<std::uint8_t>(139, 0x55));
    std::vector<std::uint8_t> got(139);
    std::size_t n = 0;
    EXPECT_TRUE(port->read(got.data(), got.size(), n));
    EXPECT_EQ(n, got.size());
    EXPECT_EQ(sleeps.size(), before) << "a read without a request slept";
}

// The line settings the port had when it was opened are back after it
// closed, whatever ended its use: a plain close, a dropped handle, a
// cancelled session, a session on a silent line, an open refused.
TEST(PosixPortSettings, TheSettingsFoundAtTheOpenAreBackAfterTheClose) {
    const auto sameSettings = [](const termios& a, const termios& b) {
        return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
               a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
               cfgetospeed(&a) == cfgetospeed(&b) &&
               std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
    };
    struct TCase {
        const char* name;
        std::function<void(TPtyPair&)> use;
    };
    TFWCatalog catalog;
    const TCase cases[] = {
        {"closed after an exchange",
         [](TPtyPair& pty) {
             TPortHandle port = openPort(pty.slavePath(), cBaud);
             ASSERT_TRUE(port);
             const int observer = pty.openObserver();
             termios now{};
             ASSERT_EQ(tcgetattr(observer, &now), 0);
             ::close(observer);
             EXPECT_EQ(cfgetospeed(&now), B9600) << "the port did not set its own settings";
             EXPECT_EQ(now.c_lflag & ICANON, 0u);
             std::size_t n = 0;
             const std::uint8_t frame[8] = {0x81};
             EXPECT_TRUE(port->write(frame, 8, n));
             pty.send({1, 2, 3, 4, 5, 6, 7, 8});
             std::uint8_t got[8];
             EXPECT_TRUE(port->read(got, 8, n));
             closePort(port);
         }},
        {"handle dropped",
         [](TPtyPair& pty) {
             TPortHandle port = openPort(pty.slavePath(), cBaud);
             ASSERT_TRUE(port);
             port.reset();
         }},
        {"session cancelled",
         [&](TPtyPair& pty) {
             TNotifyRecorder rec;
             std::atomic<bool> cancel{true};
             CommThreadClass(
                 {&rec, TCmd::tCMD0, pty.slavePath(), &catalog, {}, &cancel, nullptr, {}})
                 ->Execute();
             ASSERT_EQ(rec.all.size(), 1u);
             EXPECT_EQ(rec.all[0].kind, cNT_ABORT);
             EXPECT_EQ(rec.all[0].value, cEX_CANCELLED);
         }},
        {"session on a silent line",
         [&](TPtyPair& pty) {
             TNotifyRecorder rec;
             std::atomic<bool> cancel{false};
             CommThreadClass(
                 {&rec, TCmd::tCMD0, pty.slavePath(), &catalog, {}, &cancel, nullptr, {}})
                 ->Execute();
             ASSERT_FALSE(rec.all.empty());
             EXPECT_EQ(rec.all.back().kind, cNT_REPEAT_COMM);
         }},
        {"open refused (a rate the line cannot run)",
         [](TPtyPair& pty) { EXPECT_FALSE(openPort(pty.slavePath(), 12345)); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPtyPair pty;
        const int observer = pty.openObserver();
        ASSERT_GE(observer, 0);
        // A terminal in cooked mode at 1200 baud, 7 data bits, even parity.
        termios cooked{};
        ASSERT_EQ(tcgetattr(observer, &cooked), 0);
        cooked.c_iflag = ICRNL | IXON | BRKINT;
        cooked.c_oflag = OPOST | ONLCR;
        cooked.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
        cooked.c_cflag = (cooked.c_cflag & ~(CSIZE | PARODD)) | CS7 | PARENB | CREAD;
        cooked.c_cc[VMIN] = 4;
        cooked.c_cc[VTIME] = 3;
        cfsetispeed(&cooked, B1200);
        cfsetospeed(&cooked, B1200);
        ASSERT_EQ(tcsetattr(observer, TCSANOW, &cooked), 0);
        termios found{};
        ASSERT_EQ(tcgetattr(observer, &found), 0); // as the terminal keeps them

        c.use(pty);

        termios after{};
        ASSERT_EQ(tcgetattr(observer, &after), 0);
        EXPECT_TRUE(sameSettings(after, found))
            << std::hex << "lflag " << after.c_lflag << " (was " << found.c_lflag << "), cflag "
            << after.c_cflag << " (was " << found.c_cflag << "), speed " << cfgetospeed(&after)
            << " (was " << cfgetospeed(&found) << ")";
        ::close(observer);
    }
}

} // namespace
