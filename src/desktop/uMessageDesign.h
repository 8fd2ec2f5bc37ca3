// The message window: the outcome of a session, modal, over the lower part
// of the main window: 10 (at 96 per inch) in from the main window's left and
// right edges, its bottom edge 10 above the main window's.  Design units.
// Its border is fixed and has no caption buttons; only its "OK" closes it.
// Its height is the design height, or more when the text needs more, so that
// a message is always read in full (a port's cause and remedy run to several
// lines).
#pragma once

#include "desktop/uWindowDescription.h"

inline constexpr TControl cMessageControls[] = {
    {.id = cIdMemo,
     .kind = TControlKind::textBox,
     .text = TTextId::messageCaption,
     .name = "Memo1",
     .dock = TDock::fill,
     .wraps = true},
    {.id = cIdOk,
     .kind = TControlKind::button,
     .text = TTextId::ok,
     .name = "Button1",
     .place = {3, 3, 93, 0}, // at the strip's left edge
     .dock = TDock::strip,
     .isDefault = true},
};

inline constexpr TWindowDescription cMessageWindow{
    .name = "frmMessage",
    .caption = TTextId::messageCaption,
    .frame = {.dialog = true},
    .placement = TPlacement::overMainLowerPart,
    .units = TUnits::designUnits,
    .client = {435, 101},
    .stripHeight = 45, // the strip along the bottom that holds "OK"
    .margin = 3,       // around the text box
    .inset = 10,
    .controls = cMessageControls,
};

struct TMessageLayout {
    TRect outer;   // on the screen
    TRect textBox; // in the client area
    TRect button;  // in the client area
};

// covered: the main window's outer rectangle; frame: the message window's
// outer size minus its client size.  textBoxHeight: the height the text box
// needs to show the whole wrapped text (its border included); 0 gives the
// design height, and the width the toolkit wraps the text at.
TMessageLayout messageLayout(const TRect& covered, TSize frame, int textBoxHeight, TScale scale);
