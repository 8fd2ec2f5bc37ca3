// The system's message boxes as desktop/uMessageBoxDesign.h describes them:
// "About" and "Confirm", their buttons in the table's words whatever the
// system's language.
#pragma once

#include "desktop/uMessageBoxDesign.h"
#include "win32ui/uWin.h"

#include <string>

// Shows box modally over hOwner with text; returns the index of the button
// pressed.
int runMessageBox(HWND hOwner, const TMessageBoxDescription& box, const std::string& text);
