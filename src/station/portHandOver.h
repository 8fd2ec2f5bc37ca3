// A port that the station has already tried, handed to the session that
// updates its logger: the station opens a port itself when it is due, to
// learn whether another program holds it, without a session and without a
// word in the port's report.  Opened, the port goes to the first session of
// the run as it is (it is not closed and opened again, which would drop and
// raise the line's modem signals); failed otherwise, the first session gets
// that failure as its own open's, so its report and result tell what the
// station found.  Restarts of the run open the port again themselves.
#pragma once

#include "serial/uRS232.h"

#include <memory>
#include <string>

// Opens the port as a session would (opener: the run's, 9600 baud).
struct TPortTry {
    TPortHandle port;     // open; empty when it failed
    TPortProblem problem; // why it failed

    bool heldByAnother() const { return !port && problem.cause == TPortCause::busy; }
};
TPortTry tryPort(const TPortOpener& opener, const std::string& sPort);

// The opener of the port's run: the first open of sPort takes what tried
// found; every other open goes to opener.  A port never taken is closed
// with the last copy of the returned opener.
TPortOpener handOver(TPortTry tried, const std::string& sPort, TPortOpener opener);
