// The main window of the Win32 program: the operator picks a serial port,
// starts an update with "Update" (or from an image file with "File"),
// cancels it, and looks at the built-in firmware.  It is a view of the update
// controller: every user action becomes a controller call, and the window
// renders what the controller hands back (state, report lines, messages,
// questions).  Session notifications arrive as posted WM_USER messages.
#pragma once

#include "controller/uUpdateController.h"
#include "desktop/uCommands.h"
#include "serial/uPortWatcher.h"
#include "win32ui/uControls.h"
#include "win32ui/uPostSink.h"
#include "win32ui/uWin.h"

#include <memory>
#include <string>

class TfrmInfo;
class TfrmMessage;
class TfrmProtocol;

class TfrmMain final : public IUpdateFrontEnd, private IWindowActions {
  public:
    explicit TfrmMain(TProgramOptions options);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // Shows the window; the report window follows at the first idle moment
    // when the controller shows it.
    void show(int nCmdShow);
    HWND handle() const { return FhWnd; }
    // The panel that holds the controls: the program's message loop gives
    // it the dialog keys (Tab, Enter).
    HWND panel() const { return FhPanel; }

    // IUpdateFrontEnd
    void render(const TControllerState& state) override;
    void addReport(const TReportLine& line) override;
    void clearReport() override;
    void showInfo(const std::string& text) override;
    bool confirm(const std::string& question) override;
    void beep() override;
    void startTimer(int ms) override;
    void stopTimer() override;
    INotifySink& notifySink() override { return FSink; }
    void closeNow() override;

  private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT onMessage(UINT m, WPARAM w, LPARAM l);
    void applyDpi(int dpi);
    void layout();
    void fitWindow();
    void centre();
    void command(int id);
    // What the window does for a command (desktop/uCommands.h).
    std::string controlText(TControlId id) const override;
    bool isChecked(TControlId id) const override;
    std::string chooseImageFile() override;
    void closeWindow() override;
    void showOverview() override;
    void showAbout() override;
    void setStatus(const std::string& text);
    void setProgress(int percent, const std::string& caption);
    void idle();
    void showReport();
    void lookAtPorts();

    HWND statusBar() const { return FControls[cIdStatus]; }

    HWND FhWnd = nullptr;
    HWND FhPanel = nullptr;
    // The controls, made from the window's description
    // (desktop/uMainWindowDesign.h), found by their ids.
    TWinControls FControls;
    HMENU FMenuBar = nullptr;
    HMENU menInfo = nullptr;
    HFONT FFont = nullptr;
    int FDpi = 96;

    TControllerState FState;
    TMainView FView; // as rendered: the commands run only where it enables them
    bool FIdleDone = false;
    bool FClosing = false;
    bool FShutdownBlocked = false;
    TPostMessageSink FSink;
    TProgramOptions FOptions;

    std::unique_ptr<TfrmProtocol> frmProtocol;
    std::unique_ptr<TfrmMessage> frmMessage;
    std::unique_ptr<TfrmInfo> frmInfo;
    // Last: destroyed first, so that a running session is cancelled and its
    // thread joined while everything it posts to still exists.
    std::unique_ptr<TUpdateController> FController;
    std::unique_ptr<TPortWatcher> FPortWatcher;
};
