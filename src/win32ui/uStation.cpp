#include "win32ui/uStation.h"

#include "controller/uUpdateController.h"
#include "desktop/uMainView.h"
#include "desktop/uStationDesign.h"
#include "desktop/uStationView.h"
#include "station/runView.h"
#include "win32ui/uConfirm.h"
#include "win32ui/uDescribedWindow.h"
#include "win32ui/uDesign.h"
#include "win32ui/uShutdownBlock.h"
#include "win32ui/uWindowClass.h"

#include <algorithm>
#include <iterator>

namespace {

// Private messages of the station window.
constexpr UINT cMsgWake = WM_APP + 1; // a session has notified: pump()
constexpr UINT_PTR cLookTimerId = 1;  // the desk's look, a few times a second
constexpr UINT cDpiChanged = 0x02E0;  // WM_DPICHANGED

// hWnd where the description puts it: centred on its monitor's work area.
void placeOnScreen(HWND hWnd, const TWindowDescription& d, int dpi) {
    const TRect place = placeOnMonitor(hWnd, d, dpi);
    SetWindowPos(hWnd, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives hWnd the client size of the description at dpi.
void sizeClient(HWND hWnd, const TWindowDescription& d, int dpi) {
    const SIZE outer = outerSizeFor(hWnd, px(d.client.width, dpi), px(d.client.height, dpi), false);
    SetWindowPos(hWnd, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Draws text centred in r, in colour, inside clip alone.
void drawClipped(HDC dc, const std::wstring& text, RECT r, const RECT& clip, COLORREF colour,
                 bool inside) {
    const int saved = SaveDC(dc);
    if (inside)
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    else
        ExcludeClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
}

} // namespace

// A row's report: its lines in a text box, "OK" below; the caption names
// the port.
class TfrmRowReport final : public TDescribedWindow {
  public:
    explicit TfrmRowReport(HWND hOwner)
        : TDescribedWindow(cRowReportWindow, cRowReportClass, hOwner, 0, 0,
                           cRowReportWindow.client.width, cRowReportWindow.client.height) {}

    void Execute(const TStationRow& row) {
        useOwnersDpi();
        SetWindowTextW(handle(),
                       wide(desktopString(TTextId::reportCaption) + " - " + row.port).c_str());
        SetWindowTextW(control(cIdMemo), shownText(rowReportText(row)).c_str());
        sizeClient(handle(), cRowReportWindow, dpi());
        placeOnScreen(handle(), cRowReportWindow, dpi());
        layOut();
        runModal();
    }
};

TfrmStation::TfrmStation(TStationWindowSetup setup) {
    IClock& clock = setup.clock ? *setup.clock : systemClock();
    TStationDeskSetup d = std::move(setup.desk);
    const std::vector<std::string> patterns = d.patterns;
    confirmSeam = [this](const std::string& question) { return askConfirm(FhWnd, question); };

    registerWindowClass(cStationClass, &TfrmStation::WndProc);
    FhWnd = CreateWindowExW(frameExStyle(cStationWindow.frame), cStationClass,
                            wide(desktopText(cStationWindow.caption)).c_str(),
                            frameStyle(cStationWindow.frame), CW_USEDEFAULT, CW_USEDEFAULT, 400,
                            300, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    FControls.create(cStationWindow, FhWnd, FhWnd);
    SetWindowTextW(FControls[cIdWatching], wide(watchingText(patterns)).c_str());
    frmRowReport = std::make_unique<TfrmRowReport>(FhWnd);

    FDesk = std::make_unique<TStationDesk>(std::move(d), clock);
    // A session's notification wakes the window's thread; the timer looks
    // at the ports, retries the busy ones and counts the time left down.
    FDesk->onWake([this] { PostMessageW(FhWnd, cMsgWake, 0, 0); });

    applyDpi(dpiOf(FhWnd));
    sizeClient(FhWnd, cStationWindow, FDpi);
    place();
    SetTimer(FhWnd, cLookTimerId, static_cast<UINT>(cRedrawEveryMs), nullptr);
    look();
}

TfrmStation::~TfrmStation() {
    if (FhWnd && IsWindow(FhWnd)) KillTimer(FhWnd, cLookTimerId);
    FDesk.reset(); // every run cancelled, every port closed
    frmRowReport.reset();
    if (FhWnd && IsWindow(FhWnd)) DestroyWindow(FhWnd);
    if (FFont) DeleteObject(FFont);
}

void TfrmStation::show(int nCmdShow) {
    ShowWindow(FhWnd, nCmdShow);
    UpdateWindow(FhWnd);
    SetFocus(FControls[cIdRows]);
}

void TfrmStation::applyDpi(int dpi) {
    fontForDpi(FhWnd, FFont, FDpi, dpi);
    HWND list = FControls[cIdRows];
    for (int c = 0; c < static_cast<int>(std::size(cStationColumnWidths)); ++c)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, c, px(cStationColumnWidths[c], FDpi));
    layout();
}

void TfrmStation::layout() {
    RECT client{};
    GetClientRect(FhWnd, &client);
    FControls.layOut(cStationWindow, {client.right, client.bottom}, FDpi, FFont);
}

void TfrmStation::place() {
    placeOnScreen(FhWnd, cStationWindow, FDpi);
}

void TfrmStation::look() {
    FDesk->look(false);
    refresh();
    finishClosing();
}

void TfrmStation::pump() {
    FDesk->pump();
    refresh();
    finishClosing();
}

void TfrmStation::refresh() {
    if (!FhWnd || !IsWindow(FhWnd)) return;
    const bool busy = FDesk->busy();
    FControls.render(cStationWindow, stationView(busy && !FClosing));
    // A row that runs or waits holds off a shutdown or log-off.
    if (busy != FShutdownBlocked) {
        FShutdownBlocked = busy;
        setShutdownBlock(FhWnd, busy, TTextId::stationShutdownReason);
    }
    if (const std::string tally = tallyLineText(*FDesk); tally != FTally) {
        FTally = tally;
        SetWindowTextW(FControls[cIdTally], wide(tally).c_str());
    }
    if (FShown == FDesk->changes()) return;
    FShown = FDesk->changes();
    fillRows();
}

// Only the cells that changed are set, so that the list does not flicker;
// a new progress text redraws its bar.
void TfrmStation::fillRows() {
    HWND list = FControls[cIdRows];
    const auto& rows = FDesk->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string> cells = stationCells(rows[i]);
        const int row = static_cast<int>(i);
        if (i >= FCells.size()) {
            insertListRow(list, row, cells[0]);
            FCells.emplace_back(cells.size());
            FCells.back()[0] = cells[0];
        }
        bool changed = false;
        for (int c = 1; c < static_cast<int>(cells.size()); ++c) {
            std::string& shown = FCells[i][static_cast<std::size_t>(c)];
            if (shown == cells[static_cast<std::size_t>(c)]) continue;
            shown = cells[static_cast<std::size_t>(c)];
            setListCell(list, row, c, shown);
            changed = true;
        }
        // The whole row is drawn again: its bar is drawn by the window.
        if (changed) SendMessageW(list, LVM_REDRAWITEMS, i, i);
    }
}

void TfrmStation::showRowReport(int row) {
    const auto& rows = FDesk->rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    frmRowReport->Execute(rows[static_cast<std::size_t>(row)]);
}

// Closing while a row runs or waits asks first; once confirmed, every row
// is cancelled and the window goes when every port has closed.
void TfrmStation::closeRequested() {
    if (FClosing) return;
    if (FDesk->busy() && !confirmSeam(plainLines(cAskCloseBusy))) return;
    FClosing = true;
    FDesk->cancelAll();
    refresh();
    finishClosing();
}

void TfrmStation::finishClosing() {
    if (!FClosing || FDesk->busy() || !FhWnd || !IsWindow(FhWnd)) return;
    KillTimer(FhWnd, cLookTimerId);
    DestroyWindow(FhWnd);
}

// The progress cell: a bar as long as the row's progress, its percent over
// it (in the highlight's text colour where the bar lies under it).
bool TfrmStation::drawCell(LPARAM l, LRESULT& result) const {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(l);
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        result = CDRF_NOTIFYITEMDRAW;
        return true;
    case CDDS_ITEMPREPAINT:
        result = CDRF_NOTIFYSUBITEMDRAW;
        return true;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        return false;
    }
    const std::size_t row = cd->nmcd.dwItemSpec;
    if (cd->iSubItem != cColProgress || !FDesk || row >= FDesk->rows().size() ||
        row >= FCells.size()) {
        result = CDRF_DODEFAULT;
        return true;
    }
    HDC dc = cd->nmcd.hdc;
    RECT cell{};
    cell.top = cColProgress;
    cell.left = LVIR_BOUNDS;
    SendMessageW(cd->nmcd.hdr.hwndFrom, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    FillRect(dc, &cell, GetSysColorBrush(COLOR_WINDOW));
    RECT bar = cell;
    InflateRect(&bar, -px(3, FDpi), -px(2, FDpi));
    FrameRect(dc, &bar, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT inner = bar;
    InflateRect(&inner, -1, -1);
    RECT filled = inner;
    const int progress = std::clamp(FDesk->rows()[row].progress, 0, 100);
    filled.right = inner.left + (inner.right - inner.left) * progress / 100;
    FillRect(dc, &filled, GetSysColorBrush(COLOR_HIGHLIGHT));
    const std::wstring text = wide(FCells[row][cColProgress]);
    SetBkMode(dc, TRANSPARENT);
    drawClipped(dc, text, inner, filled, GetSysColor(COLOR_HIGHLIGHTTEXT), true);
    drawClipped(dc, text, inner, filled, GetSysColor(COLOR_WINDOWTEXT), false);
    result = CDRF_SKIPDEFAULT;
    return true;
}

LRESULT CALLBACK TfrmStation::WndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = windowObject<TfrmStation>(h, m, l);
    if (!self || !self->FDesk) return DefWindowProcW(h, m, w, l);
    return self->onMessage(m, w, l);
}

LRESULT TfrmStation::onMessage(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case cMsgWake:
        pump();
        return 0;
    case WM_TIMER:
        if (w == cLookTimerId) look();
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(w);
        // Enter on the list (the dialog keys make it IDOK): the selected
        // row's report.  Esc does nothing: the station closes by "Exit".
        if (id == IDOK && GetFocus() == FControls[cIdRows]) {
            showRowReport(static_cast<int>(SendMessageW(FControls[cIdRows], LVM_GETNEXTITEM,
                                                        static_cast<WPARAM>(-1), LVNI_SELECTED)));
            return 0;
        }
        runStationCommand(static_cast<TControlId>(id), *FDesk,
                          [this] { PostMessageW(FhWnd, WM_CLOSE, 0, 0); });
        refresh();
        return 0;
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(l);
        if (hdr->idFrom != cIdRows) break;
        if (hdr->code == NM_CUSTOMDRAW) {
            LRESULT result = CDRF_DODEFAULT;
            if (drawCell(l, result)) return result;
        } else if (hdr->code == LVN_ITEMACTIVATE) {
            showRowReport(reinterpret_cast<const NMITEMACTIVATE*>(l)->iItem);
            return 0;
        }
        break;
    }
    case WM_SIZE:
        if (w != SIZE_MINIMIZED) layout();
        return 0;
    case WM_CLOSE:
        closeRequested();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_QUERYENDSESSION:
        // While a row runs a shutdown or log-off would cut its write off.
        return FDesk->busy() ? FALSE : TRUE;
    case WM_ENDSESSION:
        // The session ends all the same: every row is cancelled and the end
        // of each awaited, so that every port is closed and each logger
        // stays in its bootloader, ready for the next update.
        if (w && FDesk->busy()) {
            FDesk->cancelAll();
            while (FDesk->busy()) {
                FDesk->pump();
                FDesk->look(false);
                Sleep(20);
            }
            refresh();
        }
        return 0;
    case cDpiChanged: {
        const auto* suggested = reinterpret_cast<const RECT*>(l);
        SetWindowPos(FhWnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        applyDpi(HIWORD(w));
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(FhWnd, m, w, l);
}
