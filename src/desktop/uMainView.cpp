#include "desktop/uMainView.h"

#include "controller/uUpdateController.h"

#include <initializer_list>

namespace {

using C = TCondition;

// The one table of the main window's view: what holds in each phase.  The
// conditions of the mode ("File", "Read info only") are added by the mode.
// A session's restart wait looks like the session: "Cancel" stays usable.
struct TPhaseView {
    TPhase phase;
    std::initializer_list<TCondition> holds;
};

const TPhaseView cPhaseViews[] = {
    {TPhase::idle,
     {C::updateEnabled, C::closeShown, C::cancelEnabled, C::portEnabled, C::fileEnabled}},
    {TPhase::running, {C::cancelShown, C::cancelEnabled, C::busyCursor}},
    {TPhase::waitingToRestart, {C::cancelShown, C::cancelEnabled, C::busyCursor}},
    {TPhase::closing, {C::cancelShown, C::busyCursor}},
};

} // namespace

TMainView mainView(TPhase phase, TMode mode) {
    TMainView v;
    v[C::always] = true;
    for (const TPhaseView& row : cPhaseViews)
        if (row.phase == phase)
            for (const TCondition c : row.holds)
                v[c] = true;
    v[C::fileShown] = mode == TMode::internalWithFile;
    v[C::readInfoOnlyShown] = mode != TMode::normal;
    return v;
}

TMainView mainView(const TControllerState& s) {
    return mainView(s.phase, s.mode);
}

TMainView stationView(bool busy) {
    TMainView v;
    v[C::always] = true;
    v[C::stationBusy] = busy;
    return v;
}
