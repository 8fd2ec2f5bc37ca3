// The end of a command's help: every exit status, from the one list of them
// (exitCodes.h), and for "update" and "info" examples.
#pragma once

#include "station/exitCodes.h"

#include <span>
#include <string>

std::string sessionHelpFooter(bool infoOnly);

// A heading, then each exit status with its meaning beside it, the meaning's
// further lines under its first.
std::string exitStatusHelp(const std::string& heading, std::span<const TExitCodeMeaning> codes);
