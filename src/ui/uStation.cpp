/*
 * The station window builds its controls from the station description and then keeps the desk and
 * the screen in step from its own thread. A repeating timer calls look, a session's wake posts a
 * queued pump, and each button click becomes command; all three end in refresh. refresh renders
 * enablement and the tally on every call, but rewrites the row list only when the desk's change
 * count has moved. Closing a busy desk asks first, cancels every row, then runs the event loop
 * until the desk is no longer busy.
 */
#include "ui/uStation.h"

#include "desktop/uStationDesign.h"
#include "desktop/uStationView.h"
#include "ui/uConfirm.h"
#include "ui/uDesign.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

#include <vector>

TfrmStation::TfrmStation(TStationWindowSetup setup)
    : QMainWindow(nullptr, frameFlags(cStationWindow.frame)) {
    // A null clock in the setup falls back to the system clock.
    IClock& clock = setup.clock ? *setup.clock : systemClock();
    TStationDeskSetup d = std::move(setup.desk);
    // The patterns are copied before the setup is moved into the desk, because d is left
    // moved-from and the watched-ports label below still needs them.
    const std::vector<std::string> patterns = d.patterns;
    FDesk = std::make_unique<TStationDesk>(std::move(d), clock);
    // By default the seams are the real confirmation box and a blocking exec; tests replace them
    // through the public members.
    confirmSeam = [this](const QString& text) { return askConfirm(this, text); };
    runDialog = [](QDialog& dialog) { dialog.exec(); };

    describeWindow(*this, cStationWindow);
    auto* client = new QWidget(this);
    setCentralWidget(client);
    FControls.create(cStationWindow, client);
    lvRows = FControls.get<QTreeWidget>(cIdRows);
    lblTally = FControls.get<QLabel>(cIdTally);
    lblWatching = FControls.get<QLabel>(cIdWatching);
    // The loop runs over the design's width table, so its size, not the tree's column count, sets
    // how many columns get a width.
    for (int c = 0; c < static_cast<int>(std::size(cStationColumnWidths)); ++c)
        lvRows->setColumnWidth(c, cStationColumnWidths[c]);
    lblWatching->setText(QString::fromStdString(watchingText(patterns)));
    // Every button in the description reaches command with its own id, so a button added to the
    // design needs no wiring here.
    for (const TControl& c : cStationWindow.controls)
        if (c.kind == TControlKind::button)
            connect(FControls.get<QPushButton>(c.id), &QPushButton::clicked, this,
                    [this, id = c.id] { command(id); });
    // The tree's item index is passed as the desk's row index; this holds because refresh creates
    // items in the desk's row order.
    connect(lvRows, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showRowReport(lvRows->indexOfTopLevelItem(item)); });
    setClientSize(*this, cStationWindow.frame,
                  QSize(cStationWindow.client.width, cStationWindow.client.height));
    placeOnScreen(*this, cStationWindow);

    // A session's post wakes the window's thread; the timer looks at the
    // ports, retries the busy ones and counts the time left down.
    FDesk->onWake([this] {
        // The wake can come from a session's thread; the queued call runs pump later on the
        // window's thread, where the desk and the widgets are used.
        QMetaObject::invokeMethod(
            this, [this] { pump(); }, Qt::QueuedConnection);
    });
    connect(&FLook, &QTimer::timeout, this, [this] { look(); });
    FLook.start(static_cast<int>(cRedrawEveryMs));
    // One look straight away, so the rows show before the first timer tick.
    look();
}

TfrmStation::~TfrmStation() {
    // The timer stops first so no look runs against a desk being destroyed; the desk is then reset
    // while the widgets still exist.
    FLook.stop();
    FDesk.reset();
}

void TfrmStation::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    FControls.layOut(cStationWindow, centralWidget()->size());
}

void TfrmStation::look() {
    FDesk->look(false);
    refresh();
}

void TfrmStation::pump() {
    // FDesk is empty once the destructor has reset it; a pump that still runs then does nothing.
    if (!FDesk) return;
    FDesk->pump();
    refresh();
}

void TfrmStation::command(TControlId id) {
    runStationCommand(id, *FDesk, [this] { close(); });
    refresh();
}

void TfrmStation::refresh() {
    // Once closing has begun, the view is rendered as idle even while ports are still closing.
    FControls.render(cStationWindow, stationView(FDesk->busy() && !FClosing));
    lblTally->setText(QString::fromStdString(tallyLineText(*FDesk)));
    // FShown starts at the largest uint64, so the first refresh writes the rows. Example: the desk
    // reports 0 changes, 0 differs from FShown, the rows are drawn and FShown becomes 0; the next
    // refresh with the count still 0 returns right after the tally.
    if (FShown == FDesk->changes()) return;
    FShown = FDesk->changes();
    const auto& rows = FDesk->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Items are matched to rows by index; a row with no item yet gets one, together with its
        // progress bar.
        QTreeWidgetItem* item = lvRows->topLevelItem(static_cast<int>(i));
        if (!item) {
            item = new QTreeWidgetItem(lvRows);
            auto* bar = new QProgressBar(lvRows);
            bar->setRange(0, 100);
            bar->setAccessibleName(qText(TTextId::columnProgress));
            // setItemWidget places the bar in the progress column; later updates find it again
            // through itemWidget.
            lvRows->setItemWidget(item, cColProgress, bar);
        }
        const std::vector<std::string> cells = stationCells(rows[i]);
        // A cell cut off by its column shows the whole text as its tip.
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            const QString text = QString::fromStdString(cells[c]);
            item->setText(c, text);
            item->setToolTip(c, text);
        }
        // The cast relies on the widget in that column being the bar created above.
        static_cast<QProgressBar*>(lvRows->itemWidget(item, cColProgress))
            ->setValue(rows[i].progress);
    }
}

void TfrmStation::showRowReport(int row) {
    const auto& rows = FDesk->rows();
    // An index out of range, such as -1 from indexOfTopLevelItem for an item not in the tree,
    // returns without a dialog.
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    // The dialog lives on the stack, so runDialog has to block until it closes, as exec does.
    QDialog dialog(this, frameFlags(cRowReportWindow.frame));
    TQtControls controls;
    controls.createDialog(cRowReportWindow, dialog);
    dialog.setWindowTitle(qText(TTextId::reportCaption) + " - " +
                          QString::fromStdString(rows[static_cast<std::size_t>(row)].port));
    controls.get<QPlainTextEdit>(cIdMemo)->setPlainText(
        QString::fromStdString(rowReportText(rows[static_cast<std::size_t>(row)])));
    setClientSize(dialog, cRowReportWindow.frame,
                  QSize(cRowReportWindow.client.width, cRowReportWindow.client.height));
    controls.layOut(cRowReportWindow, dialog.size());
    runDialog(dialog);
}

void TfrmStation::closeEvent(QCloseEvent* e) {
    // Only the first close while busy asks; FClosing lets a later close skip the question and go
    // straight to the wait.
    if (FDesk->busy() && !FClosing) {
        // The main window's guard: asked, every row cancelled, and the window
        // waits for every port to close before it goes.
        if (!confirmSeam(QString::fromStdString(plainLines(cAskCloseBusy)))) {
            e->ignore();
            return;
        }
        FClosing = true;
        FDesk->cancelAll();
        refresh();
    }
    // The wait runs on the GUI thread: processEvents for up to 50 ms keeps posts and paints
    // flowing, look polls the ports, and the 20 ms sleep keeps the loop from spinning. A close
    // while idle skips it.
    while (FDesk->busy()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        FDesk->look(false);
        refresh();
        QThread::msleep(20);
    }
    // The timer stops before the close is accepted, so no look runs on a closing window.
    FLook.stop();
    e->accept();
}
