// The conditions under which a control of the main window is shown or
// enabled, and the one table that gives them for each phase of the
// controller.
// The window's description (desktop/uMainWindowDesign.h) names a condition
// for each control and menu entry; both desktop programs render a view of
// this table, nothing else.
#pragma once

#include "controller/uControllerPhase.h"

#include <array>
#include <cstddef>

struct TControllerState;

enum class TCondition {
    always,
    updateEnabled,     // "Update" can start a session
    closeShown,        // "Close" (idle)
    cancelShown,       // "Cancel" in the place of "Close" (busy, or ending)
    cancelEnabled,     // "Cancel" can still cancel
    portEnabled,       // the port box can be changed
    fileShown,         // "File" and "File version": internal mode with "f:+"
    fileEnabled,       // both: the image selection may change (idle)
    readInfoOnlyShown, // "Read info only": internal mode
    busyCursor,        // the application-wide busy cursor
    stationBusy,       // the station: a row runs or waits ("Cancel all" can act)
    count
};

// Which conditions hold.
struct TMainView {
    std::array<bool, static_cast<std::size_t>(TCondition::count)> holds{};
    bool operator[](TCondition c) const { return holds[static_cast<std::size_t>(c)]; }
    bool& operator[](TCondition c) { return holds[static_cast<std::size_t>(c)]; }
    bool operator==(const TMainView&) const = default;
};

// The view of a phase under a mode.  After "Yes" to closing while busy the
// program is ending until its window is gone: "Cancel" stays in place but
// can do nothing more, the busy cursor stays, nothing looks idle.
TMainView mainView(TPhase phase, TMode mode);
TMainView mainView(const TControllerState& state);

// The station window's view: busy while a row runs or waits.
TMainView stationView(bool busy);
