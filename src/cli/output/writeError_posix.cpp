#include "cli/output/writeError.h"

#include <cerrno>

void clearWriteError() {
    errno = 0;
}

TWriteError lastWriteError() {
    // With SIGPIPE ignored, a write to a pipe without a reader fails so.
    return {errno, errno == EPIPE};
}
