// --log-dir: every port's run written to its own file as it happens, so that
// afterwards one can tell which logger got which firmware.  The file holds
// a heading line (logFileHeading), the report lines as a single-port run
// prints them (no prefix), the notes, and at the end the result as one JSON
// line (the --json result object).
// Every line is flushed as it is written: a crash or a pulled cable loses
// nothing that was reported.  A write that fails (a full disk) is told on
// the error stream and makes the run's status say so (writeWatch.h); the
// file is closed, and its close checked, when the port's run ends.
#pragma once

#include "cli/output/writeWatch.h"
#include "station/logFileName.h"
#include "station/portOutput.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

// The room a port's log file needs: a whole update writes about 3.5 KB, each
// restart about 3 KB more, so 16 KiB holds a run that uses every restart of
// the default --max-restarts 3.
inline constexpr std::uint64_t cLogRoomPerPort = 16 * 1024;

// The first line of a log file: which program wrote it, when, and for which
// port, such as
// "tarvek2-cli 1.2.0, 2026-12-10T14:15:02.123+01:00, port /dev/ttyUSB0".
std::string logFileHeading(const std::string& version, const std::string& isoTime,
                           const std::string& port);

// Creates the folder when missing; empty when it is there, else why not.
std::string prepareLogDir(const std::string& dir);

// Empty when the folder's file system has room for the log files of ports
// ports (cLogRoomPerPort each); else why not, for the operator.
std::string logDirRoomRefusal(const std::string& dir, std::size_t ports);

// Opens DIR/<logFileName> for the port starting now (with "-2", "-3", ...
// before ".log" when that name is taken) and writes its heading; nullptr
// when it cannot be opened or the heading cannot be written, with error
// saying why.  Its writes are watched by a record of records.  path, where
// given, gets the file's path.
std::unique_ptr<IPortOutput> openLogFile(const std::string& dir, const std::string& port,
                                         std::string& error, TRecordWatch& records,
                                         std::string* path = nullptr);
