// Where the log of a port's run goes: one file per logger, named by the port
// and the time its run started.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// "ttyUSB0-20261210-141502.log" for the port /dev/ttyUSB0 started at that
// local time: the port's base name, then the date and time.
std::string logFileName(const std::string& port, const std::tm& localStart);

// dir/logFileName() for the port starting now, with "-2", "-3", ... before
// ".log" where a file of that name is there already.
std::filesystem::path newLogPath(const std::string& dir, const std::string& port);
