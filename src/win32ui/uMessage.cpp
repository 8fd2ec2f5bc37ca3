#include "win32ui/uMessage.h"

#include "desktop/uMessageDesign.h"
#include "win32ui/uDesign.h"
#include "win32ui/uWindowClass.h"

#include <algorithm>

TfrmMessage::TfrmMessage(HWND hMain)
    : TDescribedWindow(cMessageWindow, cMessageClass, hMain, 0, 0, cMessageWindow.client.width,
                       cMessageWindow.client.height) {}

int TfrmMessage::textBoxHeightNeeded() const {
    // The lines as the text box itself wraps them at its width, each one
    // font line high, inside its edge and formatting rectangle; a quarter
    // line spare.
    HWND memo = control(cIdMemo);
    const auto lines = static_cast<int>(SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
    const int lineH = lineHeightOf(memo, font());
    RECT outer{};
    RECT client{};
    RECT format{};
    GetWindowRect(memo, &outer);
    GetClientRect(memo, &client);
    SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int edges = (outer.bottom - outer.top) - client.bottom;
    return edges + 2 * std::max<int>(format.top, 0) + std::max(lines, 1) * lineH + lineH / 4;
}

void TfrmMessage::showMsg(const std::string& sMsg, int x, int y, int w, int h) {
    useOwnersDpi();
    // The width follows the main window, the height the text: the whole
    // text is read, the border stays fixed.  The text box wraps the text at
    // its width first; the window is then made as high as those lines need.
    const TScale scale{dpi()};
    const TRect covered{x, y, w, h};
    const TSize design{du(cMessageWindow.client.width, dpi()),
                       du(cMessageWindow.client.height, dpi())};
    const SIZE designOuter = outerSizeFor(handle(), design.width, design.height, false);
    const TSize frame{designOuter.cx - design.width, designOuter.cy - design.height};
    HWND memo = control(cIdMemo);
    placeChild(memo, messageLayout(covered, frame, 0, scale).textBox);
    SetWindowTextW(memo, L"");
    SetWindowTextW(memo, shownText(sMsg).c_str());
    const TMessageLayout l = messageLayout(covered, frame, textBoxHeightNeeded(), scale);
    SetWindowPos(handle(), HWND_TOP, l.outer.left, l.outer.top, l.outer.width, l.outer.height,
                 SWP_NOACTIVATE);
    placeChild(memo, l.textBox);
    placeChild(control(cIdOk), l.button);
    runModal();
}
