/*
 * Maps a port's exit code to PASS, CANCELLED or FAIL; any other code gives FAIL.
 */
#include "station/resultWord.h"

#include "station/exitCodes.h"

std::string resultWord(const TPortResult& result) {
    if (result.exitCode == cExitOk) return "PASS";
    if (result.exitCode == cEX_CANCELLED) return "CANCELLED";
    return "FAIL";
}
