#include "cli/output/writeError.h"

#include "platform/uWindows.h"

#include <cerrno>
#include <cstdlib>

void clearWriteError() {
    errno = 0;
    _doserrno = 0;
}

TWriteError lastWriteError() {
    // The C library maps the system's error to errno: a pipe whose reader
    // closed its end fails with ERROR_BROKEN_PIPE (EPIPE) or, for a pipe
    // being closed, ERROR_NO_DATA, which it gives as EINVAL.
    const unsigned long system = _doserrno;
    return {errno, errno == EPIPE || system == ERROR_BROKEN_PIPE || system == ERROR_NO_DATA};
}
