// How a window of the desktop programs is described: once, as data, which
// the Qt program and the Win32 program both walk, one loop to make its
// controls and one to show a view of them.  The descriptions themselves:
//
//   main window      desktop/uMainWindowDesign.h
//   report window    desktop/uReportDesign.h
//   message window   desktop/uMessageDesign.h
//   overview         desktop/uOverviewDesign.h
//   station window, a row's report   desktop/uStationDesign.h
//   "About", "Confirm" (the toolkit's message boxes)   desktop/uMessageBoxDesign.h
//
// and what only one of the programs adds, desktop/uPlatformExtras.h.  What
// stays toolkit code: the toolkit's calls for each kind of control,
// measuring text, fonts, DPI and events.
#pragma once

#include "desktop/uControlIds.h"
#include "desktop/uDesignUnits.h"
#include "desktop/uDesktopTexts.h"
#include "desktop/uMainView.h"

#include <span>

enum class TControlKind {
    line,        // a thin etched line, cLinePixels high
    label,       // a text; it names the control it is aligned with
    portBox,     // an editable drop-down list; its height in the table is that of its
                 // dropped-down list, its closed height is the toolkit's
    progressBar, // 0..100; the caption (percent, time left) is drawn over the bar
    button,
    checkBox,
    statusBar, // one part along the window's bottom edge, below the panel; its hint
               // repeats its text
    textBox,   // read-only, several lines
    listView,  // report style, read-only, one row selected at a time, headers that do
               // not react to clicks; its columns are the window's
};

// Where a control lies.
enum class TDock {
    none,  // at its place, on the window's panel
    fill,  // the client area above the window's strip, inside the window's margin
    strip, // in the strip along the window's bottom edge, at its place from the
           // strip's top-left corner (a height of 0: the strip's, less the top
           // margin above and below)
    bottom // along the window's bottom edge, below the panel (the status bar)
};

// What a button or menu entry does (desktop/uCommands.h).
enum class TCommand {
    none,
    update,      // start a session on the port box's port
    file,        // choose an image file and start a session with it
    cancel,      // cancel the running session
    close,       // close the window (asked while busy)
    firmware,    // show the overview
    fileVersion, // choose an image file and show its header in the overview
    about,       // show "About"
    cancelAll,   // the station: cancel every row that runs or waits
};

// The thin line's height, in the toolkit's pixels.
inline constexpr int cLinePixels = 2;

struct TControl {
    TControlId id = cIdNone;
    TControlKind kind = TControlKind::label;
    // Its text; for a progress bar, a text box and a list, which show other
    // texts, the name it is read out by.
    TTextId text = TTextId::none;
    const char* name = ""; // the name the Qt program gives it (its tests find it by it)
    // In the window's units.  A height of 0: the toolkit's own height for the
    // kind and its text.
    TRect place{};
    // Where it lies while "File" is shown, where that differs (else all 0).
    TRect placeWithFile{};
    // Vertically centred on this control, whose text it is (its top in the
    // table is then not used).
    TControlId alignedWith = cIdNone;
    TDock dock = TDock::none;
    TCondition shown = TCondition::always;
    TCondition enabled = TCondition::always;
    // What pressing it does.
    TCommand command = TCommand::none;
    // Enter presses it while it is enabled; it holds the focus when a dialog
    // opens.
    bool isDefault = false;
    // A text box that wraps its lines and has no scroll bars (else: no wrap,
    // both scroll bars).
    bool wraps = false;
};

// An entry of the menu; one without an id is a separator.
struct TMenuEntry {
    TControlId id = cIdNone;
    TTextId text = TTextId::none;
    const char* name = "";
    TCommand command = TCommand::none;
    TCondition shown = TCondition::always;
    TCondition enabled = TCondition::always;
};

// The border and the caption's buttons.
struct TFrame {
    bool dialog = false;     // a dialog border; it belongs to the main window
    bool resizable = false;  // a sizing border
    bool systemMenu = false; // the system menu and the close box; closing it (Esc, the
                             // close box) dismisses it.  Without: only its "OK" does.
    bool minimiseBox = false;
    bool maximiseBox = false;
    bool operator==(const TFrame&) const = default;
};

// Where a window opens (desktop/uWindowPlace.h).
enum class TPlacement {
    centredOnScreen,   // on the work area of its screen
    dockedUnderMain,   // its top edge on the main window's bottom edge, as wide
    overMainLowerPart, // inset from the main window's sides and bottom, as high as its text
    overMainCorner,    // at the main window's top-left corner, as high, as wide as its columns
};

// The units a window's numbers are in.
enum class TUnits {
    designUnits, // 120 per inch
    pixels96,    // pixels at 96 per inch
};

struct TWindowDescription {
    const char* name = ""; // the name the Qt program gives it
    TTextId caption = TTextId::none;
    TFrame frame{};
    TPlacement placement = TPlacement::centredOnScreen;
    TUnits units = TUnits::pixels96;
    TSize client{};      // its design client size (the main window: its upper panel)
    int stripHeight = 0; // the strip along the bottom that holds its buttons
    int margin = 0;      // around a control that fills the client area
    int inset = 0;       // over the main window: in from its sides and bottom edge
                         // (pixels at 96 per inch, whatever the window's units)
    std::span<const TControl> controls{};
    TTextId menuCaption = TTextId::none;
    const char* menuName = ""; // the name the Qt program gives the menu
    std::span<const TMenuEntry> menu{};
    std::span<const TTextId> columns{}; // the list's column headers
};

// A length of the window's units in pixels of scale.
constexpr int toPixels(TUnits units, int value, TScale scale) {
    return units == TUnits::designUnits ? scale.du(value) : scale.px(value);
}

// The control of window with id, or null.
const TControl* findControl(const TWindowDescription& window, TControlId id);
// The control that Enter presses, or null.
const TControl* defaultControl(const TWindowDescription& window);
