// A companion window of the Win32 program made from its description
// (desktop/uWindowDescription.h): the report, the message window and the
// overview.  What they all do alike lies here: the frame and caption, the
// controls, the font of the main window's DPI, the controls laid out again
// when the size changes, "OK" (and with a close box, Esc and the close box)
// ends a modal run, the default button takes the keyboard when the window
// is activated, the busy cursor.
#pragma once

#include "win32ui/uControls.h"
#include "win32ui/uWin.h"

class TDescribedWindow {
  public:
    // Created hidden, owned by hOwner, of the window class cls, at x, y with
    // an outer size of w x h.
    TDescribedWindow(const TWindowDescription& description, const wchar_t* cls, HWND hOwner, int x,
                     int y, int w, int h);
    virtual ~TDescribedWindow();
    TDescribedWindow(const TDescribedWindow&) = delete;
    TDescribedWindow& operator=(const TDescribedWindow&) = delete;

    HWND handle() const { return FhWnd; }
    HWND control(TControlId id) const { return FControls[id]; }

  protected:
    // The owner's DPI, and the dialog font at it.
    void useOwnersDpi();
    void useDpi(int dpi);
    int dpi() const { return FDpi; }
    HFONT font() const { return FFont; }
    // Lays the controls out in the client area as it is now.
    void layOut() const;
    // Shows the window modally over its owner until it is done.
    void runModal();
    HWND owner() const { return FhOwner; }

  private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    const TWindowDescription& FDescription;
    TWinControls FControls;
    HWND FhOwner;
    HWND FhWnd = nullptr;
    HFONT FFont = nullptr;
    int FDpi = 96;
    bool FDone = false;
};
