// The controller's phases: which command or session event each phase and
// mode takes, and where it leads.  The table is the whole rule, written out
// the way an operator meets it.
#include "controller/uControllerPhase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using E = TControllerEvent;
using P = TPhase;
constexpr TTransition no{};
constexpr TTransition to(P next) {
    return {true, next};
}

struct TRow {
    P phase;
    E event;
    TTransition normal;   // in the normal mode and the internal mode
    TTransition withFile; // in the internal mode with "File"
};

const TRow cRows[] = {
    // Starting: only while idle; "File" and "File version" only where
    // "File" exists.
    {P::idle, E::update, to(P::running), to(P::running)},
    {P::running, E::update, no, no},
    {P::waitingToRestart, E::update, no, no},
    {P::closing, E::update, no, no},
    {P::idle, E::file, no, to(P::running)},
    {P::running, E::file, no, no},
    {P::waitingToRestart, E::file, no, no},
    {P::idle, E::fileVersion, no, to(P::idle)},
    {P::running, E::fileVersion, no, no},
    {P::closing, E::fileVersion, no, no},
    // "Cancel": only while something runs or waits to run.
    {P::idle, E::cancel, no, no},
    {P::running, E::cancel, to(P::running), to(P::running)},
    {P::waitingToRestart, E::cancel, to(P::waitingToRestart), to(P::waitingToRestart)},
    {P::closing, E::cancel, no, no},
    // Closing: idle goes at once; anything else is ending from then on.
    {P::idle, E::close, to(P::idle), to(P::idle)},
    {P::running, E::close, to(P::closing), to(P::closing)},
    {P::waitingToRestart, E::close, to(P::closing), to(P::closing)},
    {P::closing, E::close, to(P::closing), to(P::closing)},
    // The sessions' events.
    {P::running, E::restartDue, to(P::waitingToRestart), to(P::waitingToRestart)},
    {P::waitingToRestart, E::restartDue, no, no},
    {P::closing, E::restartDue, no, no},
    {P::idle, E::restartNow, to(P::running), to(P::running)},
    {P::running, E::restartNow, to(P::running), to(P::running)},
    {P::waitingToRestart, E::restartNow, no, no},
    {P::closing, E::restartNow, no, no},
    {P::waitingToRestart, E::timerDue, to(P::running), to(P::running)},
    {P::idle, E::timerDue, no, no}, // the run ended during the wait
    {P::running, E::timerDue, no, no},
    {P::closing, E::timerDue, no, no},
    {P::running, E::runEnded, to(P::idle), to(P::idle)},
    {P::waitingToRestart, E::runEnded, to(P::idle), to(P::idle)},
    {P::closing, E::runEnded, to(P::closing), to(P::closing)}, // never looks idle again
};

TEST(ControllerPhase, EachPhaseTakesOnlyItsCommands) {
    for (const TRow& r : cRows) {
        SCOPED_TRACE("phase " + std::to_string(static_cast<int>(r.phase)) + ", event " +
                     std::to_string(static_cast<int>(r.event)));
        EXPECT_EQ(transition(r.phase, TMode::normal, r.event), r.normal);
        EXPECT_EQ(transition(r.phase, TMode::internal, r.event), r.normal);
        EXPECT_EQ(transition(r.phase, TMode::internalWithFile, r.event), r.withFile);
    }
}

TEST(ControllerPhase, ModeOfTheFileMode) {
    EXPECT_EQ(modeOfFileMode(0), TMode::normal);
    EXPECT_EQ(modeOfFileMode(1), TMode::internal);
    EXPECT_EQ(modeOfFileMode(2), TMode::internalWithFile);
}

} // namespace
