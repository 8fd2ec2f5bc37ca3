// What a run of several ports shows, as the run sees it: the output of each
// port it starts, the moment a request to stop reaches the sessions, and a
// few times a second to redraw.  tarvek2-cli's screen and the station
// window of the desktop programs are such views.
#pragma once

#include "station/portOutput.h"

#include <cstdint>
#include <string>

// How often a view is redrawn at most, unless something ended.
inline constexpr std::int64_t cRedrawEveryMs = 200;

class IRunView {
  public:
    virtual ~IRunView() = default;
    // The output of a port whose run starts now (or that waits to start);
    // the view keeps it.
    virtual IPortOutput& addPort(const std::string& port) = 0;
    // A request to stop reached the sessions: the note, once.
    virtual void cancelling() = 0;
    // A few times a second.
    virtual void idle() = 0;
};
