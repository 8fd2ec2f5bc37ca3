// A write in progress blocks a shutdown or log-off, with a reason the user
// reads in the system's shutdown screen.  Cut off in the middle, a write
// leaves the logger without working firmware.
#pragma once

#include "desktop/uPlatformExtras.h"
#include "win32ui/uWin.h"

// Sets (blocked) or removes the reason for hWnd; a system without these calls
// (before Windows Vista) only gets the refusal of WM_QUERYENDSESSION.  The
// station window gives its own reason (its rows, "Cancel all").
void setShutdownBlock(HWND hWnd, bool blocked, TTextId reason = cShutdownReasonText);
