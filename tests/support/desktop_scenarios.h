// The operator's scenarios both desktop programs are checked with: the Qt
// program in its own process (tests/ui/test_session_states.cpp) and the
// Win32 program from outside, through its driver (tests/win32ui/
// ui_driver.cpp).  A scenario is one or more runs of the program; a run is
// what the operator does and what the windows must show then.  Controls are
// named by the ids of the windows' description; every expected word comes
// from the table the program shows it from.  Each test program carries the
// steps out with its own means, and may check more at a step than the step
// says (the Win32 driver: the message window's place on the screen).
#pragma once

#include "controller/uUpdateController.h"
#include "desktop/uControlIds.h"
#include "desktop/uDesktopTexts.h"
#include "images/uFWCatalog.h"
#include "session/uExceptions1V0.h"
#include "session/uNotifyTexts.h"

#include <string>
#include <vector>

// What is on the port of a run.
enum class TLogger {
    answering, // the simulated logger
    paced,     // the simulated logger, answering at a line's pace: an update outlasts a
               // question and its answer
    silent,    // a logger that never answers
    missing,   // a port that does not exist
};

enum class TAct {
    expectPort,        // the port box shows the run's port
    expectHidden,      // control is not shown (cIdMemo: the report window is not)
    expectSameWidth,   // control is as wide as the control number
    press,             // a button of the main window
    answer,            // the "Confirm" question (text) comes; "Yes" or "No"
    expectPhase,       // the main window's controls as in the controller's phase
    expectStatus,      // the status bar's text
    awaitStatus,       // the status bar comes to show text
    awaitUnderWay,     // the update writes: the progress bar moves on by number (at
                       // least 1) from where it stood
    followToTheEnd,    // to the end of the update: the progress bar moves forward only and
                       // shows the time left, the title the percent, the status bar the
                       // image being written (text); then the message window comes
    awaitMessage,      // the message window comes with text (with prefix: text, a line
                       // break, and the cause and remedy)
    expectMessageFull, // the whole message is in view, on number lines or more, over the
                       // main window's lower part; fixed border, no caption buttons
    pressOk,           // "OK" closes the message window
    expectProgress,    // the progress bar stands at number
    expectReport,      // the report's first line is text, its last line last
    expectRepeats,     // the report holds the restarts: text (the start) twice or more,
                       // last (the repeat) once or more
    wait,              // number ms pass (the session's retries get under way)
    close,             // the window's close box
    awaitEnd,          // from now on the window shows the ending phase until the program
                       // has ended, within number ms
    closeIdle,         // "Close" while idle ends the program without a question
};

struct TStep {
    TAct act = TAct::press;
    TControlId control = cIdNone;
    std::string text{};
    bool yes = true;
    TPhase phase = TPhase::idle;
    bool prefix = false;
    int number = 0;
    std::string last{};
};

struct TRun {
    const char* what;
    TLogger logger;
    std::vector<TStep> steps;
};

struct TScenario {
    const char* name;
    std::vector<TRun> runs;
};

// What a control shows in a phase: -1 does not matter.  Idle, the title is
// the program's name (desktopText(TTextId::appTitle)).
struct TSeen {
    TControlId id;
    int shown;
    int enabled;
};

inline std::vector<TSeen> phaseView(TPhase phase) {
    switch (phase) {
    case TPhase::idle: // "Update" usable, "Close" in the place of "Cancel", the port box usable
        return {{cIdUpdate, 1, 1}, {cIdClose, 1, -1}, {cIdCancel, 0, -1}, {cIdPort, -1, 1}};
    case TPhase::running:
    case TPhase::waitingToRestart:
        return {{cIdUpdate, -1, 0}, {cIdClose, 0, -1}, {cIdCancel, 1, 1}, {cIdPort, -1, 0}};
    case TPhase::closing: // "Yes" to closing while busy: nothing can be started or cancelled
        return {{cIdUpdate, -1, 0}, {cIdCancel, 1, 0}};
    }
    return {};
}

// The ports the test program runs its loggers on.
struct TScenarioPorts {
    std::string answering, paced, silent, missing;
    const std::string& of(TLogger logger) const {
        switch (logger) {
        case TLogger::answering:
            return answering;
        case TLogger::paced:
            return paced;
        case TLogger::silent:
            return silent;
        case TLogger::missing:
            break;
        }
        return missing;
    }
};

// The simulated logger has print 38: the built-in image of slot 1 fits it.
inline constexpr int cSimulatedLoggersImage = 1;

namespace scenario_steps {

inline TStep press(TControlId id) {
    return {TAct::press, id};
}
inline TStep answer(const char* question, bool yes) {
    return {TAct::answer, cIdNone, question, yes};
}
inline TStep expect(TPhase phase) {
    return {TAct::expectPhase, cIdNone, {}, true, phase};
}
inline TStep step(TAct act, std::string text = {}, int number = 0) {
    return {act, cIdNone, std::move(text), true, TPhase::idle, false, number};
}
inline TStep onControl(TAct act, TControlId id, int number = 0) {
    return {act, id, {}, true, TPhase::idle, false, number};
}

// What a session on port says, as the program renders it.
inline std::string rendered(std::uint32_t kind, std::int32_t value, const std::string& port) {
    TFWCatalog catalog;
    catalog.iSelectedFW = cSimulatedLoggersImage;
    return renderNotification({kind, value}, catalog, port).text;
}

} // namespace scenario_steps

// The scenarios, for the ports of the test program.
inline std::vector<TScenario> desktopScenarios(const TScenarioPorts& ports) {
    using namespace scenario_steps;
    const std::string answering = ports.of(TLogger::answering);
    const std::string silent = ports.of(TLogger::silent);
    const std::string missing = ports.of(TLogger::missing);
    const std::string cancelled = abortText(cEX_CANCELLED, answering);
    const std::string done = rendered(cNT_DONE, 0, answering);
    const std::string repeat = rendered(cNT_REPEAT_COMM, 0, silent);
    const std::string notReady = abortText(cEX_PORT_NOT_READY, missing);
    // Closing while busy: "Yes", and the program ends within 1.5 s.
    const std::vector<TStep> closeYes = {step(TAct::close), answer(cAskCloseBusy, true),
                                         step(TAct::awaitEnd, {}, 1500)};
    const auto then = [](std::vector<TStep> steps, const std::vector<TStep>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };

    TStep withPrefix = step(TAct::awaitMessage, notReady);
    withPrefix.prefix = true;
    TStep report = step(TAct::expectReport, startText(answering));
    report.last = done;
    TStep repeats = step(TAct::expectRepeats, startText(silent));
    repeats.last = repeat;
    TStep missingReport = step(TAct::expectReport, startText(missing));
    missingReport.last = notReady;

    return {
        {"update",
         {{"a whole update; \"No\" to the question starts nothing",
           TLogger::answering,
           {expect(TPhase::idle), step(TAct::expectPort),
            // Normal mode: no "File", no "Read info only", no report window;
            // "Update" as wide as "Close".
            onControl(TAct::expectHidden, cIdFile), onControl(TAct::expectHidden, cIdReadInfoOnly),
            onControl(TAct::expectHidden, cIdMemo),
            onControl(TAct::expectSameWidth, cIdUpdate, cIdClose), step(TAct::expectStatus),
            press(cIdUpdate), answer(cAskSaveMeasurements, false), expect(TPhase::idle),
            step(TAct::expectStatus), press(cIdUpdate), answer(cAskSaveMeasurements, true),
            expect(TPhase::running),
            step(TAct::followToTheEnd, rendered(cNT_UPDATE_IMAGE, 0, answering)),
            step(TAct::awaitMessage, done), step(TAct::expectMessageFull, {}, 1),
            expect(TPhase::idle), step(TAct::expectProgress, {}, 100),
            step(TAct::expectStatus, done), step(TAct::pressOk), report, step(TAct::closeIdle)}}}},
        {"cancel",
         {{"\"Cancel\" while the image is written",
           TLogger::answering,
           {press(cIdUpdate), answer(cAskSaveMeasurements, true), step(TAct::awaitUnderWay, {}, 2),
            expect(TPhase::running), press(cIdCancel), step(TAct::awaitMessage, cancelled),
            expect(TPhase::idle), step(TAct::expectStatus, cancelled), step(TAct::pressOk),
            step(TAct::closeIdle)}}}},
        {"restart",
         {{"a silent logger: the session starts again after its communication error",
           TLogger::silent,
           {press(cIdUpdate), answer(cAskSaveMeasurements, true), step(TAct::awaitStatus, repeat),
            expect(TPhase::running), step(TAct::awaitStatus, startText(silent)),
            expect(TPhase::running), repeats, press(cIdCancel),
            step(TAct::awaitMessage, abortText(cEX_CANCELLED, silent)), expect(TPhase::idle),
            step(TAct::pressOk), step(TAct::closeIdle)}}}},
        {"closebusy",
         {{"writing: \"No\" keeps the window and the update", TLogger::paced,
           then({press(cIdUpdate), answer(cAskSaveMeasurements, true), step(TAct::awaitUnderWay),
                 step(TAct::close), answer(cAskCloseBusy, false), step(TAct::awaitUnderWay),
                 expect(TPhase::running)},
                closeYes)},
          {"identifying the logger", TLogger::paced,
           then({press(cIdUpdate), answer(cAskSaveMeasurements, true), expect(TPhase::running)},
                closeYes)},
          {"retrying a silent line", TLogger::silent,
           then({press(cIdUpdate), answer(cAskSaveMeasurements, true), expect(TPhase::running),
                 step(TAct::wait, {}, 400)},
                closeYes)},
          {"waiting to restart", TLogger::silent,
           then({press(cIdUpdate), answer(cAskSaveMeasurements, true),
                 step(TAct::awaitStatus, repeat)},
                closeYes)}}},
        {"remedy",
         {{"a port that does not exist: the cause and the remedy in full",
           TLogger::missing,
           {press(cIdUpdate), answer(cAskSaveMeasurements, true), withPrefix,
            // The port's long name makes the cause and remedy run to four lines.
            step(TAct::expectMessageFull, {}, 4), expect(TPhase::idle),
            step(TAct::expectStatus, notReady), missingReport, step(TAct::pressOk),
            step(TAct::closeIdle)}}}},
    };
}

// The scenario called name, or null.
inline const TScenario* findScenario(const std::vector<TScenario>& all, const std::string& name) {
    for (const TScenario& s : all)
        if (name == s.name) return &s;
    return nullptr;
}
