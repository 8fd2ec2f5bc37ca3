#include "cli/output/writeError.h"

#include "platform/uWindows.h"

#include <cerrno>
#include <cstdlib>

void clearWriteError() {
    errno = 0;
    _doserrno = 0;
}

TWriteError lastWriteError() {
    // The C library maps the system's error to errno.  A pipe whose reader
    // closed its end fails with ERROR_BROKEN_PIPE (EPIPE), ERROR_NO_DATA (the
    // pipe is being closed) or ERROR_PIPE_NOT_CONNECTED, the last two given
    // as EINVAL: the system's own number tells them.
    const unsigned long system = _doserrno;
    return {errno, errno == EPIPE || system == ERROR_BROKEN_PIPE || system == ERROR_NO_DATA ||
                       system == ERROR_PIPE_NOT_CONNECTED};
}
