// Where the update controller stands, and what it accepts there.  The phase
// follows the sessions of a run; the mode is fixed at start by the program's
// options.  One transition function says, for every phase and mode, which
// operator command or session event is taken and which phase follows; the
// controller refuses everything else, so no front end needs guards of its
// own.
#pragma once

#include <cstdint>

enum class TPhase {
    idle,             // no session: the operator may start one
    running,          // a session runs
    waitingToRestart, // a session ended and the next one starts when the timer runs out
    closing,          // closing was confirmed: the session is ending, then the program goes
};

// The program's mode, from its options: what the operator is offered.
enum class TMode {
    normal,           // "Update" only
    internal,         // also the report window and "Read info only"
    internalWithFile, // also "File" and "File version"
};

// What may happen to the controller: the operator's commands and the
// sessions' events.
enum class TControllerEvent {
    update,      // "Update"
    file,        // "File" with a chosen file
    fileVersion, // "File version" with a chosen file
    cancel,      // "Cancel" (also Ctrl-C)
    close,       // closing was confirmed (or nothing needed confirming)
    restartNow,  // a session ended and the next one starts at once
    restartDue,  // a session ended and the next one waits for the timer
    timerDue,    // the wait before a restart is over
    runEnded,    // the run's last session ended, no restart follows
};

struct TTransition {
    bool accepted = false; // false: refused, nothing changes
    TPhase next = TPhase::idle;
    bool operator==(const TTransition&) const = default;
};

// The one rule: what event does in phase under mode.
TTransition transition(TPhase phase, TMode mode, TControllerEvent event);

// The mode of the program options' file mode (0, 1, 2).
TMode modeOfFileMode(int fileMode);

// The cadence at which a view redraws the time left, so that it counts down
// also where no progress step comes (the waits after the last record).
inline constexpr int cCountdownMs = 1000;
