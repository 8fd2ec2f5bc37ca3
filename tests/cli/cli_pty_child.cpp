/*
 * Runs a program on a pseudo-terminal of a given size, which serves as its controlling terminal
 * and as its standard output and error, while standard input comes from /dev/null. Every byte it
 * writes is appended to FWritten and fed to the FScreen terminal model. The constructor opens and
 * sizes the master side and builds the argument and environment arrays before forking. readSome()
 * is the one reader: wait() calls it until the child ends or the limit passes, and resize() calls
 * it to drain what was written before changing the size. The destructor kills a child that was not
 * reaped and closes the master.
 */
#include "cli_pty_child.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

TCliPtyChild::TCliPtyChild(const std::string& program, const std::vector<std::string>& args,
                           int columns, int rows, const std::string& settings)
    : FScreen(columns, rows) {
    const std::string config = (FFolder.path() / "config").string();
    fs::create_directories(config + "/Quorvane");
    if (!settings.empty()) std::ofstream(config + "/Quorvane/Vorn.conf") << settings;

    FMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    // If the master cannot be set up, no child is started and FPid stays -1, so wait() returns -1
    // at once. A master that was opened is still closed by the destructor.
    if (FMaster < 0 || ::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0) return;
    const char* name = ::ptsname(FMaster);
    if (name == nullptr) return;
    const std::string slave = name;
    winsize size{};
    // The size is set on the master before the fork, so the child finds it at its first query of
    // the terminal.
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(FMaster, TIOCSWINSZ, &size);

    // Everything the child needs is made before the fork: the test process
    // runs threads, so the child may only make async-signal-safe calls.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // The terminal tells its size; nothing else may.
        if (v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("COLUMNS=", 0) != 0 &&
            v.rfind("LINES=", 0) != 0)
            envText.push_back(v);
    }
    // The configuration home is the test's own folder, so the user's settings never reach the
    // child.
    envText.push_back("XDG_CONFIG_HOME=" + config);
    std::vector<char*> envp;
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    FPid = ::fork();
    if (FPid == 0) {
        // A session of its own with the terminal as its controlling one.
        ::setsid();
        const int tty = ::open(slave.c_str(), O_RDWR);
        const int none = ::open("/dev/null", O_RDONLY);
        // TIOCSCTTY makes the slave the controlling terminal, which works only for a session
        // leader without one, as setsid has just made the child.
        if (tty < 0 || none < 0 || ::ioctl(tty, TIOCSCTTY, 0) < 0 ||
            ::dup2(none, STDIN_FILENO) < 0 || ::dup2(tty, STDOUT_FILENO) < 0 ||
            ::dup2(tty, STDERR_FILENO) < 0)
            ::_exit(127);
        ::close(tty);
        ::close(FMaster);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
}

TCliPtyChild::~TCliPtyChild() {
    if (FPid > 0 && !FDone) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
    }
    if (FMaster >= 0) ::close(FMaster);
}

bool TCliPtyChild::readSome(int timeoutMs) {
    pollfd p{FMaster, POLLIN, 0};
    // A timeout (0), a poll error (-1), an end of file or a read error all give false, which
    // wait() takes as a pause in the output.
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(FMaster, buf, sizeof buf);
    if (n <= 0) return false;
    FWritten.append(buf, static_cast<std::size_t>(n));
    FScreen.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    return true;
}

int TCliPtyChild::wait(std::chrono::milliseconds limit,
                       const std::function<void(const TVtScreen&)>& seen) {
    if (FPid <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // A read that got data loops straight back, so waitpid and the deadline are checked only
        // after 50 ms with no output.
        if (readSome(50)) {
            if (seen) seen(FScreen);
            continue;
        }
        const pid_t r = ::waitpid(FPid, &status, WNOHANG);
        if (r == FPid) break;
        // Past the limit the child is killed and reaped, so FDone is set and the destructor does
        // not kill it again.
        if (std::chrono::steady_clock::now() > end) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, &status, 0);
            FDone = true;
            return -1;
        }
    }
    FDone = true;
    // What it wrote just before its end.
    while (readSome(0))
        if (seen) seen(FScreen);
    // Example: SIGINT (2) gives 130.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TCliPtyChild::resize(int columns, int rows) {
    // What was written so far reaches the screen at the old size.
    while (readSome(0)) {
    }
    // The screen takes the new size before the kernel does, so whatever the child redraws after
    // SIGWINCH is laid out at the new width.
    FScreen.resize(columns, rows);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // The kernel sends SIGWINCH to the terminal's foreground process group.
    ::ioctl(FMaster, TIOCSWINSZ, &size);
}

void TCliPtyChild::signal(int sig) const {
    ::kill(FPid, sig);
}
