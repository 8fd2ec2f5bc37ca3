#include "controller/uControllerPhase.h"

TTransition transition(TPhase phase, TMode mode, TControllerEvent event) {
    const TTransition refused{};
    const auto to = [](TPhase next) { return TTransition{true, next}; };
    switch (event) {
    case TControllerEvent::update:
        return phase == TPhase::idle ? to(TPhase::running) : refused;
    case TControllerEvent::file:
        // The file slot exists only in the internal mode with "f:+".
        if (mode != TMode::internalWithFile) return refused;
        return phase == TPhase::idle ? to(TPhase::running) : refused;
    case TControllerEvent::fileVersion:
        // The image selection must not change under a running session.
        if (mode != TMode::internalWithFile) return refused;
        return phase == TPhase::idle ? to(TPhase::idle) : refused;
    case TControllerEvent::cancel:
        // Also during the wait: the next session then ends at its first
        // exchange.  Once closing, the cancel is given already.
        if (phase == TPhase::running || phase == TPhase::waitingToRestart) return to(phase);
        return refused;
    case TControllerEvent::close:
        // Idle, the program goes at once; otherwise it is ending from now on.
        return phase == TPhase::idle ? to(TPhase::idle) : to(TPhase::closing);
    case TControllerEvent::restartNow:
        // An echo that differed ends its session back at idle, and the run
        // goes on with a fresh one.
        if (phase == TPhase::idle || phase == TPhase::running) return to(TPhase::running);
        return refused;
    case TControllerEvent::restartDue:
        return phase == TPhase::running ? to(TPhase::waitingToRestart) : refused;
    case TControllerEvent::timerDue:
        return phase == TPhase::waitingToRestart ? to(TPhase::running) : refused;
    case TControllerEvent::runEnded:
        // A program that is ending stays so until its window is gone.
        if (phase == TPhase::closing) return to(TPhase::closing);
        return to(TPhase::idle);
    }
    return refused;
}

TMode modeOfFileMode(int fileMode) {
    if (fileMode >= 2) return TMode::internalWithFile;
    if (fileMode == 1) return TMode::internal;
    return TMode::normal;
}
