// What only one of the desktop programs shows or needs, beside the windows'
// description (desktop/uWindowDescription.h).
#pragma once

#include "desktop/uDesktopTexts.h"

#include <string>

// The Qt program: "About" ends with a paragraph that names the Qt version it
// runs on ("Qt 6.4.2").
std::string aboutTextWithQt(const std::string& qtVersion);

// The Win32 program: while an update runs, a shutdown or log-off waits, with
// this reason in the system's shutdown screen.
inline constexpr TTextId cShutdownReasonText = TTextId::shutdownReason;

// The Win32 program: its check box does not tell its own height; it is as
// high as its text's line plus this, in design units.
inline constexpr int cCheckBoxExtraHeight = 6;
