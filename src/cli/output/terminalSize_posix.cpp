// The terminal's size from the terminal itself (TIOCGWINSZ on standard
// error), and SIGWINCH for its changes.
#include "cli/output/terminalSize.h"

#include <atomic>
#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::atomic<bool> gChanged{true}; // read at the first call
TTermSize gLast;                  // used on the CLI's thread only
static_assert(std::atomic<bool>::is_always_lock_free);

void onWindowChange(int) {
    gChanged.store(true);
}

} // namespace

TTermSize terminalSize() {
    TTermSize size = shellTerminalSize();
    winsize ws{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0) {
        if (ws.ws_col > 0) size.columns = ws.ws_col;
        if (ws.ws_row > 0) size.rows = ws.ws_row;
    }
    return size;
}

void watchTerminalSize() {
    struct sigaction sa {};
    sa.sa_handler = onWindowChange;
    sigemptyset(&sa.sa_mask);
    // Blocking calls elsewhere in the program go on as if nothing came.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &sa, nullptr);
}

TTermSize watchedTerminalSize() {
    if (gChanged.exchange(false)) gLast = terminalSize();
    return gLast;
}

bool enableTerminalMoves() {
    return true;
}
