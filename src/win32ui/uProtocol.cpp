/*
 * Implements the report window, which shows one time-stamped line per step. The constructor sizes
 * it to the design's client size at the main window's DPI, matches the main window's width, docks
 * it underneath and empties it. The main window calls matchWidth and dockUnder again when it
 * moves, is resized or changes DPI.
 */
#include "win32ui/uProtocol.h"

#include "desktop/uReportDesign.h"
#include "session/uNotifyTexts.h"
#include "win32ui/uDesign.h"
#include "win32ui/uWindowClass.h"

TfrmProtocol::TfrmProtocol(HWND hMain)
    : TDescribedWindow(cReportWindow, cReportClass, hMain, CW_USEDEFAULT, CW_USEDEFAULT,
                       cReportWindow.client.width, cReportWindow.client.height),
      FhMemo(control(cIdMemo)) {
    const TSize client = cReportWindow.client;
    // The design's client size is given in 96-dpi pixels, so it is scaled with px, not du.
    useDpi(dpiOf(hMain));
    const SIZE outer =
        outerSizeFor(handle(), px(client.width, dpi()), px(client.height, dpi()), false);
    SetWindowPos(handle(), nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    matchWidth(hMain);
    dockUnder(hMain);
    Clear();
}

void TfrmProtocol::dpiChanged(int dpi) {
    useDpi(dpi);
}

void TfrmProtocol::Add(const std::string& text, const std::tm& time) {
    std::wstring line = wide(reportLine(time, text));
    const int length = GetWindowTextLengthW(FhMemo);
    // The separator goes only before a line that is not the first, so the text never starts with
    // an empty line.
    if (length > 0) line.insert(0, L"\r\n");
    // An empty selection at the end of the text puts the caret there, so EM_REPLACESEL appends.
    SendMessageW(FhMemo, EM_SETSEL, length, length);
    SendMessageW(FhMemo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
    // The caret to the start of the newest line, which stays in view.
    const LRESULT lines = SendMessageW(FhMemo, EM_GETLINECOUNT, 0, 0);
    const LRESULT start = SendMessageW(FhMemo, EM_LINEINDEX, lines - 1, 0);
    SendMessageW(FhMemo, EM_SETSEL, start, start);
    SendMessageW(FhMemo, EM_SCROLLCARET, 0, 0);
    // Shown at once, also while the session keeps the window's queue busy.
    UpdateWindow(FhMemo);
}

void TfrmProtocol::Clear() {
    SetWindowTextW(FhMemo, L"");
}

void TfrmProtocol::dockUnder(HWND hMain) {
    const TRect main = outerRectOf(hMain);
    // reportNeedsDock decides whether to move the window; it is also told whether the main window
    // is minimised.
    if (!reportNeedsDock(outerRectOf(handle()), main, IsIconic(hMain) != FALSE)) return;
    const TPoint place = reportDockPlace(main);
    SetWindowPos(handle(), nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmProtocol::matchWidth(HWND hMain) {
    // A minimised window's width is its icon's.
    if (IsIconic(hMain)) return;
    // Only the width changes; the present outer height is kept.
    SetWindowPos(handle(), nullptr, 0, 0, reportWidth(outerRectOf(hMain)),
                 outerRectOf(handle()).height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmProtocol::show() {
    ShowWindow(handle(), SW_SHOWNOACTIVATE);
}
