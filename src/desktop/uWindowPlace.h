// Where a window opens on the screen: the one rule for each placement of
// desktop/uWindowDescription.h, for both desktop programs.
#pragma once

#include "desktop/uWindowDescription.h"

struct TPlaceInput {
    TRect mainOuter{}; // the main window's outer rectangle
    TRect workArea{};  // the work area of the screen that shows the main window
    TSize frame{};     // the window's outer size minus its client size
    // The client size its contents need: the main window's panel and status
    // bar; the message window's text (height); the overview's columns
    // (width); the report's height.  0: the design's.
    TSize content{};
    TScale scale{};
};

// The window's outer rectangle on the screen.
TRect windowPlace(const TWindowDescription& window, const TPlaceInput& in);
