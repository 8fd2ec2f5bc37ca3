// The word one scans a port's result for.
#pragma once

#include "station/portOutput.h"

#include <string>

// "PASS" when the port's run did what was asked (exit status 0: the logger
// runs the new firmware, or "info" chose its image), "CANCELLED" when Ctrl-C
// stopped it (the logger is not updated, but nothing went wrong with it),
// "FAIL" for every other end.
std::string resultWord(const TPortResult& result);
