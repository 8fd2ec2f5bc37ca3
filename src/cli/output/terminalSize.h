// The size of the terminal that the live lines and the bar are drawn on
// (standard error), read again whenever it changes: a person narrows or
// widens the window while an update runs.
#pragma once

struct TTermSize {
    int columns = 80;
    int rows = 24;
    bool operator==(const TTermSize&) const = default;
};

// The size now.  Where the terminal does not tell, the COLUMNS and LINES
// variables' (as a shell sets them); 80 x 24 where nothing tells.
TTermSize terminalSize();

// The size the shell tells (COLUMNS and LINES), 80 x 24 where it does not:
// for a terminal that does not tell its own.
TTermSize shellTerminalSize();

// From now on, watchedTerminalSize() follows the changes of size.
void watchTerminalSize();
// The size as last read, read again once it changed: on Linux after a
// SIGWINCH (its handler sets a flag, nothing more), on Windows the console's
// window measured again.  For the CLI's thread.
TTermSize watchedTerminalSize();

// Makes the terminal take the cursor moves of the live lines (on Windows
// the console's virtual terminal mode; always there elsewhere).  False when
// it cannot: the run then writes whole lines, as to a file.
bool enableTerminalMoves();
