// The report window: every step of a session as one time-stamped line, in a
// text box that fills the window.  Pixels at 96 per inch.  It lies docked
// under the main window: its top edge on the main window's bottom edge,
// their left edges lined up, as wide as the main window; the operator can
// resize it, minimise and maximise it, but not close it.  While the main
// window is minimised the report is not docked (the minimised window's place
// and width mean nothing); it comes back with the main window.
#pragma once

#include "desktop/uWindowDescription.h"

inline constexpr TControl cReportControls[] = {
    {.id = cIdMemo,
     .kind = TControlKind::textBox,
     .text = TTextId::reportCaption,
     .name = "Memo1",
     .dock = TDock::fill},
};

inline constexpr TWindowDescription cReportWindow{
    .name = "frmProtocol",
    .caption = TTextId::reportCaption,
    .frame = {.resizable = true, .minimiseBox = true, .maximiseBox = true},
    .placement = TPlacement::dockedUnderMain,
    .units = TUnits::pixels96,
    .client = {454, 141}, // the width then follows the main window
    .controls = cReportControls,
};

// Where the report's outer top-left corner belongs.
TPoint reportDockPlace(const TRect& mainOuter);
// Whether the report at reportOuter must be moved to its dock place.
bool reportNeedsDock(const TRect& reportOuter, const TRect& mainOuter, bool mainMinimised);
// The report's outer width.
int reportWidth(const TRect& mainOuter);
// Whether the report is to be shown now: the controller shows it, the first
// idle moment has passed, and the main window is not minimised.
bool reportToShow(bool reportShown, bool idleDone, bool mainMinimised);
