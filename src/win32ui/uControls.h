// The Win32 program's walk of a window's description (desktop/
// uWindowDescription.h): one loop makes a child window for every control,
// one lays them out by the description's rule at the window's DPI, one
// renders a view of the controller's state into them; the menu likewise.
// What each kind of control is in Win32 lies here and nowhere else.
#pragma once

#include "desktop/uWindowDescription.h"
#include "win32ui/uWin.h"

#include <map>

// The window styles of a frame.
DWORD frameStyle(const TFrame& frame);
DWORD frameExStyle(const TFrame& frame);

class TWinControls {
  public:
    // Makes window's controls on parent (the main window's panel, or the
    // window itself); one docked at the bottom (the status bar) goes onto
    // window.  A control that is shown only in some states starts hidden.
    void create(const TWindowDescription& w, HWND parent, HWND window);
    HWND operator[](TControlId id) const;

    // Places the controls in a client area of size client (pixels), at dpi,
    // with font (their text's height).
    void layOut(const TWindowDescription& w, TSize client, int dpi, HFONT font,
                bool fileShown = false) const;
    // Shows and enables the controls as view says.
    void render(const TWindowDescription& w, const TMainView& view) const;

  private:
    std::map<TControlId, HWND> FWindows;
};

// The window's menu: every entry of the description, in its order.
HMENU createMenu(const TWindowDescription& w);
// Takes the entries the view hides out of the menu (and puts them back in
// their place when it shows them), and enables them as view says.
void renderMenu(HMENU menu, const TWindowDescription& w, const TMainView& view);
