// The message window (desktop/uMessageDesign.h): the outcome of a session in
// a small modal window over the lower part of the main window, as high as
// its text needs.  Created once, hidden, reused.
#pragma once

#include "win32ui/uDescribedWindow.h"

#include <string>

class TfrmMessage final : public TDescribedWindow {
  public:
    explicit TfrmMessage(HWND hMain);

    // Shows sMsg modally over the rectangle x, y, w, h (the main window's
    // outer rectangle): 10 in from its left and right edges, its bottom edge
    // 10 above the rectangle's; returns after "OK".
    void showMsg(const std::string& sMsg, int x, int y, int w, int h);

  private:
    // The height the text box needs to show its text whole at its width.
    int textBoxHeightNeeded() const;
};
