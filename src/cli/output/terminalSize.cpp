// What every platform shares: the size the shell tells where the terminal
// does not.
#include "cli/output/terminalSize.h"

#include <cstdlib>

namespace {

int variable(const char* name, int least, int fallback) {
    if (const char* value = std::getenv(name)) {
        char* end = nullptr;
        const long n = std::strtol(value, &end, 10);
        if (end != value && *end == '\0' && n >= least && n <= 1000) return static_cast<int>(n);
    }
    return fallback;
}

} // namespace

TTermSize shellTerminalSize() {
    const TTermSize fallback;
    return {variable("COLUMNS", 20, fallback.columns), variable("LINES", 2, fallback.rows)};
}
