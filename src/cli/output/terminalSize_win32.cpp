// The console's size from the console itself (GetConsoleScreenBufferInfo on
// standard error: its window, not its buffer), measured again when asked
// whether it changed; Windows sends a console program no signal for it.
#include "cli/output/terminalSize.h"

#include "platform/uWindows.h"

#include <initializer_list>

namespace {

bool consoleSize(TTermSize& size) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return false;
    size.columns = info.srWindow.Right - info.srWindow.Left + 1;
    size.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return size.columns > 0 && size.rows > 0;
}

} // namespace

TTermSize terminalSize() {
    TTermSize size;
    if (!consoleSize(size)) size = shellTerminalSize();
    return size;
}

void watchTerminalSize() {}

TTermSize watchedTerminalSize() {
    return terminalSize();
}

bool enableTerminalMoves() {
    // Windows 10 and later take the cursor moves once asked to; an older
    // console does not, and says so.
    for (const DWORD handle : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE h = GetStdHandle(handle);
        DWORD mode = 0;
        if (!GetConsoleMode(h, &mode)) return false;
        if (!SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING | ENABLE_PROCESSED_OUTPUT))
            return false;
    }
    return true;
}
