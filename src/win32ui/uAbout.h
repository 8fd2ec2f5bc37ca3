// "About" in the main window's menu: which version of the program runs, for
// the operator who has to tell which updater is on which PC
// (desktop/uMessageBoxDesign.h).
#pragma once

#include "win32ui/uWin.h"

#include <string>

// Product, version (with the commit it was built from) and maker.
std::wstring aboutText();

// The About window: a modal message box over owner.
void showAbout(HWND owner);
