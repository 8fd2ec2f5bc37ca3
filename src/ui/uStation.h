// The station window: the production desk.  Loggers are updated as they are
// plugged in, a row each; the window is a view of the station
// (station/stationDesk.h), which decides everything: the window drives it
// from its own thread (its timer, and a queued call whenever a session
// posts), turns "Cancel all", "Exit" and a row's double-click into calls and
// renders the rows, the tally and the ports watched.  Its design is the
// description in desktop/uStationDesign.h.
#pragma once

#include "station/stationDesk.h"
#include "ui/uControls.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;

struct TStationWindowSetup {
    TStationDeskSetup desk;  // stationDeskSetup(), a test's seams in it
    IClock* clock = nullptr; // the desk's; empty: the system clock
};

class TfrmStation final : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmStation(TStationWindowSetup setup);
    ~TfrmStation() override;

    TStationDesk& desk() { return *FDesk; }
    QTreeWidget* rowList() const { return lvRows; }
    // The row's report in a window of its own, modal.
    void showRowReport(int row);

    // Seams: the closing question, and the row report's modal run.
    std::function<bool(const QString&)> confirmSeam;
    std::function<void(QDialog&)> runDialog;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void command(TControlId id);
    void look();
    void pump();
    void refresh();

    TQtControls FControls;
    QTreeWidget* lvRows = nullptr;
    QLabel* lblTally = nullptr;
    QLabel* lblWatching = nullptr;
    QTimer FLook;
    std::uint64_t FShown = ~std::uint64_t{0};
    bool FClosing = false;
    std::unique_ptr<TStationDesk> FDesk; // last: its runs end first
};
