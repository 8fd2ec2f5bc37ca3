// Why a write to standard output or to a log file just failed, as the
// system tells it: read at once after the failing call, before another call
// can change it.  One implementation per platform: writeError_posix.cpp,
// writeError_win32.cpp.
#pragma once

struct TWriteError {
    int err = 0;             // the C library's error number; 0: the system did not say
    bool readerLeft = false; // a pipe whose reader went away ("... | head")
};

// Forgets the cause of an earlier failure; called before each write.
void clearWriteError();

TWriteError lastWriteError();
