// The station window of the Win32 program: the production desk.  Loggers
// are updated as they are plugged in, a row each; the window is a view of
// the station (station/stationDesk.h), which decides everything: the window
// drives it from its own thread (its timer, and a posted message whenever a
// session wakes it), turns "Cancel all", "Exit" and a row's double-click or
// Enter into calls, and renders the rows, the tally and the ports watched.
// Its design is the description in desktop/uStationDesign.h; the progress
// cell of a row is drawn as a bar with its percent over it.
#pragma once

#include "station/stationDesk.h"
#include "win32ui/uControls.h"
#include "win32ui/uWin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TfrmRowReport;

struct TStationWindowSetup {
    TStationDeskSetup desk;  // stationDeskSetup(), a test's seams in it
    IClock* clock = nullptr; // the desk's; empty: the system clock
};

class TfrmStation final {
  public:
    explicit TfrmStation(TStationWindowSetup setup);
    ~TfrmStation();
    TfrmStation(const TfrmStation&) = delete;
    TfrmStation& operator=(const TfrmStation&) = delete;

    void show(int nCmdShow);
    HWND handle() const { return FhWnd; }
    HWND control(TControlId id) const { return FControls[id]; }
    TStationDesk& desk() { return *FDesk; }
    // The row's report in a window of its own, modal.
    void showRowReport(int row);

    // Seam: the closing question (a Yes/No box over the window).
    std::function<bool(const std::string&)> confirmSeam;

  private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT onMessage(UINT m, WPARAM w, LPARAM l);
    void applyDpi(int dpi);
    void layout();
    void place();
    void look();
    void pump();
    void refresh();
    void fillRows();
    void closeRequested();
    void finishClosing();
    bool drawCell(LPARAM l, LRESULT& result) const;

    HWND FhWnd = nullptr;
    TWinControls FControls;
    HFONT FFont = nullptr;
    int FDpi = 96;
    std::uint64_t FShown = ~std::uint64_t{0};
    std::vector<std::vector<std::string>> FCells; // as the list shows them
    std::string FTally;
    bool FClosing = false;
    bool FShutdownBlocked = false;
    std::unique_ptr<TfrmRowReport> frmRowReport;
    std::unique_ptr<TStationDesk> FDesk; // last: its runs end first
};
