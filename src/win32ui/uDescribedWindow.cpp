/*
 * A window is registered and created hidden from its description, with this passed as creation
 * data so WndProc can find the object; its controls are made straight on it. Its font follows the
 * DPI set through useDpi or useOwnersDpi, and each WM_SIZE lays the controls out again. runModal
 * clears FDone and hands it to the shared modal loop, which ends once WndProc sets it.
 */
#include "win32ui/uDescribedWindow.h"

#include "win32ui/uBusyCursor.h"
#include "win32ui/uDesign.h"
#include "win32ui/uModal.h"
#include "win32ui/uWindowClass.h"

TDescribedWindow::TDescribedWindow(const TWindowDescription& d, const wchar_t* cls, HWND hOwner,
                                   int x, int y, int w, int h)
    : FDescription(d), FhOwner(hOwner) {
    registerWindowClass(cls, &TDescribedWindow::WndProc);
    FhWnd = CreateWindowExW(frameExStyle(d.frame), cls, wide(desktopText(d.caption)).c_str(),
                            frameStyle(d.frame), x, y, w, h, hOwner, nullptr,
                            GetModuleHandleW(nullptr), this);
    FControls.create(d, FhWnd, FhWnd);
}

TDescribedWindow::~TDescribedWindow() {
    if (FhWnd) DestroyWindow(FhWnd);
    // The font belongs to the window and is deleted after the window is gone.
    if (FFont) DeleteObject(FFont);
}

void TDescribedWindow::useOwnersDpi() {
    useDpi(dpiOf(FhOwner));
}

void TDescribedWindow::useDpi(int dpi) {
    fontForDpi(FhWnd, FFont, FDpi, dpi);
}

void TDescribedWindow::layOut() const {
    RECT client{};
    GetClientRect(FhWnd, &client);
    FControls.layOut(FDescription, {client.right, client.bottom}, FDpi, FFont);
}

void TDescribedWindow::runModal() {
    FDone = false;
    if (const TControl* c = defaultControl(FDescription)) SetFocus(control(c->id));
    ::runModal(FhWnd, FhOwner, FDone);
}

LRESULT CALLBACK TDescribedWindow::WndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = windowObject<TDescribedWindow>(h, m, l);
    if (!self) return DefWindowProcW(h, m, w, l);
    // Without a system menu, neither Esc nor WM_CLOSE ends the run; only OK does.
    const bool closeBox = self->FDescription.frame.systemMenu;
    switch (m) {
    case WM_COMMAND:
        if (LOWORD(w) == IDOK || (closeBox && LOWORD(w) == IDCANCEL)) {
            self->FDone = true;
            return 0;
        }
        break;
    case WM_CLOSE:
        // The window stays; it is hidden when its modal run ends.
        if (closeBox) self->FDone = true;
        // WM_CLOSE never reaches DefWindowProcW, so the window is never destroyed by closing it.
        return 0;
    case WM_ACTIVATE:
        if (const TControl* c = defaultControl(self->FDescription)) {
            // Returning 0 keeps DefWindowProcW from moving the focus away from the default
            // control.
            if (LOWORD(w) != WA_INACTIVE) SetFocus(self->control(c->id));
            return 0;
        }
        break;
    case WM_SIZE:
        // The check skips a WM_SIZE that comes before CreateWindowExW has returned and FhWnd is
        // set.
        if (self->FhWnd) self->layOut();
        return 0;
    case WM_SETCURSOR:
        if (busyCursorSet()) return TRUE;
        break;
    default:
        break;
    }
    return DefWindowProcW(h, m, w, l);
}
