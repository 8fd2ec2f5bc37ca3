// "station": waits for loggers and updates each one that is plugged in, until
// Ctrl-C or --count loggers.  Every port that appears in the port list (the
// USB serial ports, or those that --port's patterns name) gets one update
// through its own controller; it is not updated again while it stays
// plugged in.  A port that another program holds is tried again every second.
#pragma once

#include "cli/commands/sessionCommand.h"

// o: --port (patterns), --count, --log-dir and --max-restarts.  At the end the
// tally line on standard output.  The exit status: 0 when every logger
// passed, else the status of the first one that did not.
int runStationCommand(const TUpdateOptions& o, TCommandEnv& env);
