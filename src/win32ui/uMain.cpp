#include "win32ui/uMain.h"

#include "controller/uTimeLeft.h"
#include "desktop/uCommands.h"
#include "desktop/uMainWindowDesign.h"
#include "desktop/uReportDesign.h"
#include "desktop/uWindowPlace.h"
#include "win32ui/uAbout.h"
#include "win32ui/uBusyCursor.h"
#include "win32ui/uConfirm.h"
#include "win32ui/uDesign.h"
#include "win32ui/uFileDialog.h"
#include "win32ui/uInfo.h"
#include "win32ui/uMessage.h"
#include "win32ui/uPortBox.h"
#include "win32ui/uProtocol.h"
#include "win32ui/uShutdownBlock.h"
#include "win32ui/uWindowClass.h"

namespace {

// Private messages of the main window.  WM_USER itself carries the
// session's notifications.
constexpr UINT cMsgIdle = WM_APP + 1;     // the first idle moment after start
constexpr UINT cMsgCloseNow = WM_APP + 2; // a confirmed close may go on
constexpr UINT_PTR cTimerId = 1;
constexpr UINT_PTR cPortTimerId = 2; // the port watcher's rescan
// Redraws the progress caption once a second, so that the time left counts
// down also where no progress step comes (the final waits).
constexpr UINT_PTR cCountdownTimerId = 3;

} // namespace

TfrmMain::TfrmMain(TProgramOptions options) : FOptions(std::move(options)) {
    registerWindowClass(cMainClass, &TfrmMain::WndProc);
    registerWindowClass(cPanelClass, &TfrmMain::PanelProc);
    FhWnd = CreateWindowExW(frameExStyle(cMainWindow.frame), cMainClass,
                            wide(desktopText(cMainWindow.caption)).c_str(),
                            frameStyle(cMainWindow.frame), CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
    FSink.attach(FhWnd);
    // The controller first: the mode, and with it the layout, is its.  It
    // renders nothing before it is asked to.
    TControllerSetup setup;
    setup.options = FOptions;
    FController = std::make_unique<TUpdateController>(*this, std::move(setup));

    FMenuBar = createMenu(cMainWindow);
    menInfo = GetSubMenu(FMenuBar, 0);
    SetMenu(FhWnd, FMenuBar);
    FhPanel = CreateWindowExW(
        WS_EX_CONTROLPARENT, cPanelClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, FhWnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(cIdPanel)), GetModuleHandleW(nullptr), this);
    FControls.create(cMainWindow, FhPanel, FhWnd);
    applyDpi(dpiOf(FhWnd));

    // The companion windows, all hidden.
    frmProtocol = std::make_unique<TfrmProtocol>(FhWnd);
    frmMessage = std::make_unique<TfrmMessage>(FhWnd);
    frmInfo = std::make_unique<TfrmInfo>(FhWnd, FController->catalog());

    fillPortBoxAtStart(FControls[cIdPort], FController->options().port);
    // Ports that arrive or go: the watcher's hidden window hears
    // WM_DEVICECHANGE through this thread's message loop and wakes us at
    // once; the serial device map is read again besides, on a timer.
    FPortWatcher = std::make_unique<TPortWatcher>();
    FPortWatcher->start([this] { lookAtPorts(); });
    if (FPortWatcher->rescanEveryMs() > 0)
        SetTimer(FhWnd, cPortTimerId, static_cast<UINT>(FPortWatcher->rescanEveryMs()), nullptr);
    SetTimer(FhWnd, cCountdownTimerId, static_cast<UINT>(cCountdownMs), nullptr);
    render(FController->state());
    centre();
}

TfrmMain::~TfrmMain() {
    FPortWatcher.reset(); // its wake calls into this window
    FController.reset();
    frmInfo.reset();
    frmMessage.reset();
    frmProtocol.reset();
    if (FhWnd && IsWindow(FhWnd)) DestroyWindow(FhWnd);
    if (FFont) DeleteObject(FFont);
    setBusyCursor(false);
}

void TfrmMain::applyDpi(int dpi) {
    FDpi = dpi;
    HFONT old = FFont;
    FFont = createUiFont(dpi);
    setFontDeep(FhWnd, FFont);
    if (old) DeleteObject(old);
    layout();
    fitWindow();
}

void TfrmMain::layout() {
    const TScale scale{FDpi};
    const TSize panel{scale.du(cMainWindow.client.width), scale.du(cMainWindow.client.height)};
    placeChild(FhPanel, {0, 0, panel.width, panel.height});
    FControls.layOut(cMainWindow, panel, FDpi, FFont, FController->state().fileShown());
}

// Client area: the panel and the status bar, nothing below them.
void TfrmMain::fitWindow() {
    const int clientW = du(cMainWindow.client.width, FDpi);
    const int clientH = du(cMainWindow.client.height, FDpi) + outerRectOf(statusBar()).height;
    SIZE outer = outerSizeFor(FhWnd, clientW, clientH, true);
    SetWindowPos(FhWnd, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that takes more than one line: correct by what is missing.
    RECT client{};
    GetClientRect(FhWnd, &client);
    if (client.bottom != clientH || client.right != clientW) {
        outer.cx += clientW - client.right;
        outer.cy += clientH - client.bottom;
        SetWindowPos(FhWnd, nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessageW(statusBar(), WM_SIZE, 0, 0);
}

void TfrmMain::centre() {
    const TRect place = placeOnMonitor(FhWnd, cMainWindow, FDpi);
    SetWindowPos(FhWnd, nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmMain::show(int nCmdShow) {
    ShowWindow(FhWnd, nCmdShow);
    UpdateWindow(FhWnd);
    PostMessageW(FhWnd, cMsgIdle, 0, 0);
}

void TfrmMain::lookAtPorts() {
    if (FPortWatcher && FPortWatcher->changed(static_cast<std::int64_t>(GetTickCount64())))
        portBoxChanged(FControls[cIdPort]);
}

void TfrmMain::idle() {
    if (FIdleDone) return;
    FIdleDone = true;
    render(FState);
}

// --- IUpdateFrontEnd ---------------------------------------------------------

void TfrmMain::render(const TControllerState& state) {
    FState = state;
    const TMainView v = mainView(state);
    FView = v;
    SetWindowTextW(FhWnd, wide(state.title).c_str());
    setStatus(state.status);
    setProgress(state.progress, FController ? FController->caption() : state.captionAt(0));
    FControls.render(cMainWindow, v);
    renderMenu(menInfo, cMainWindow, v);
    setBusyCursor(v[TCondition::busyCursor]);
    // A write in progress holds off a shutdown or log-off.
    if (state.busy() != FShutdownBlocked) {
        FShutdownBlocked = state.busy();
        setShutdownBlock(FhWnd, FShutdownBlocked);
    }
    showReport();
}

// The report window appears once, at the first idle moment after start;
// nothing hides it again.  While the main window is minimised it is neither
// shown nor docked: it comes back with the main window.
void TfrmMain::showReport() {
    if (!frmProtocol || IsWindowVisible(frmProtocol->handle())) return;
    if (!reportToShow(FState.reportShown(), FIdleDone, IsIconic(FhWnd) != FALSE)) return;
    frmProtocol->matchWidth(FhWnd);
    frmProtocol->dockUnder(FhWnd);
    frmProtocol->show();
}

void TfrmMain::setStatus(const std::string& text) {
    const std::wstring w = wide(text);
    SendMessageW(statusBar(), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(w.c_str()));
    SendMessageW(statusBar(), SB_SETTIPTEXTW, 0, reinterpret_cast<LPARAM>(w.c_str()));
}

void TfrmMain::setProgress(int percent, const std::string& caption) {
    HWND bar = FControls[cIdProgress];
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    const std::wstring text = wide(caption);
    if (windowText(bar) != text) SetWindowTextW(bar, text.c_str());
}

void TfrmMain::addReport(const TReportLine& line) {
    if (frmProtocol) frmProtocol->Add(line.text, line.time);
}

void TfrmMain::clearReport() {
    if (frmProtocol) frmProtocol->Clear();
}

void TfrmMain::showInfo(const std::string& text) {
    if (!frmMessage) return;
    RECT r{};
    GetWindowRect(FhWnd, &r);
    frmMessage->showMsg(text, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

bool TfrmMain::confirm(const std::string& question) {
    return askConfirm(FhWnd, question);
}

void TfrmMain::beep() {
    MessageBeep(MB_OK);
}

void TfrmMain::startTimer(int ms) {
    SetTimer(FhWnd, cTimerId, static_cast<UINT>(ms > 0 ? ms : 0), nullptr);
}

void TfrmMain::stopTimer() {
    KillTimer(FhWnd, cTimerId);
}

void TfrmMain::closeNow() {
    PostMessageW(FhWnd, cMsgCloseNow, 0, 0);
}

// --- User actions ------------------------------------------------------------

void TfrmMain::command(int id) {
    runCommand(static_cast<TControlId>(id), FView, *FController, *this);
}

std::string TfrmMain::controlText(TControlId id) const {
    return narrow(windowText(FControls[id]));
}

bool TfrmMain::isChecked(TControlId id) const {
    return SendMessageW(FControls[id], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string TfrmMain::chooseImageFile() {
    return ::chooseImageFile(FhWnd);
}

void TfrmMain::closeWindow() {
    PostMessageW(FhWnd, WM_CLOSE, 0, 0);
}

void TfrmMain::showOverview() {
    frmInfo->Execute(outerRectOf(FhWnd));
}

void TfrmMain::showAbout() {
    ::showAbout(FhWnd);
}

// --- Window procedures -------------------------------------------------------

LRESULT CALLBACK TfrmMain::WndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = windowObject<TfrmMain>(h, m, l);
    if (!self || !self->FController) return DefWindowProcW(h, m, w, l);
    return self->onMessage(m, w, l);
}

LRESULT TfrmMain::onMessage(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_USER: // a session notification
        FController->notify(TPostMessageSink::fromMessage(w, l));
        return 0;
    case WM_COMMAND:
        if (HIWORD(w) == BN_CLICKED || HIWORD(w) == 0 /* menu */) command(LOWORD(w));
        return 0;
    case WM_TIMER:
        if (w == cTimerId) {
            KillTimer(FhWnd, cTimerId);
            FController->timerElapsed();
        } else if (w == cPortTimerId) {
            lookAtPorts();
        } else if (w == cCountdownTimerId && FController) {
            setProgress(FState.progress, FController->caption());
        }
        return 0;
    case WM_CLOSE:
        if (FClosing) break;
        // Closing while busy: once confirmed, the controller shows that the
        // program is ending until the window is gone.
        if (FController->closeRequested() == TCloseAnswer::closeNow) {
            FClosing = true;
            DestroyWindow(FhWnd);
        }
        return 0;
    case cMsgCloseNow:
        FClosing = true;
        DestroyWindow(FhWnd);
        return 0;
    case cMsgIdle:
        idle();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        if (frmProtocol) frmProtocol->dockUnder(FhWnd);
        break;
    case WM_SIZE:
        SendMessageW(statusBar(), WM_SIZE, 0, 0);
        if (w != SIZE_MINIMIZED && frmProtocol) {
            // Restored: the report comes back under the main window, as wide
            // as it.
            frmProtocol->matchWidth(FhWnd);
            frmProtocol->dockUnder(FhWnd);
            showReport();
        }
        break;
    case WM_QUERYENDSESSION:
        // While busy a shutdown or log-off would cut the write off.
        return FState.busy() ? FALSE : TRUE;
    case WM_ENDSESSION:
        // The session ends all the same (another program forced it, or the
        // user insisted): the running session is cancelled and its end
        // awaited, so the port is closed and the logger stays in its
        // bootloader, ready for the next update.
        if (w && FState.busy()) {
            FController->cancelClicked();
            FController->endSession();
        }
        return 0;
    case WM_SETCURSOR:
        if (busyCursorSet()) return TRUE;
        break;
    case 0x02E0: { // WM_DPICHANGED: the window moved to a monitor of another DPI
        const auto* suggested = reinterpret_cast<const RECT*>(l);
        SetWindowPos(FhWnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        applyDpi(HIWORD(w));
        if (frmProtocol) {
            frmProtocol->dpiChanged(HIWORD(w));
            frmProtocol->matchWidth(FhWnd);
            frmProtocol->dockUnder(FhWnd);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(FhWnd, m, w, l);
}

// The panel hands the controls' commands to the main window and names the
// default button for Enter while it is usable.
LRESULT CALLBACK TfrmMain::PanelProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = windowObject<TfrmMain>(h, m, l);
    switch (m) {
    case WM_COMMAND:
        if (self) return SendMessageW(self->FhWnd, WM_COMMAND, w, l);
        break;
    case DM_GETDEFID:
        if (const TControl* c = defaultControl(cMainWindow);
            self && c && IsWindowEnabled(self->FControls[c->id]))
            return MAKELRESULT(c->id, DC_HASDEFID);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(h, m, w, l);
}
