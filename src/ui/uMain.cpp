/*
 * Builds and drives the main window. The constructor fills the empty parts of TMainSetup, makes
 * the update controller from the parsed options, wires the restart and countdown timers, creates
 * the controls from cMainWindow and ends in FormCreate, which lays them out, fills the port box
 * and renders the controller's first state. Every button and menu entry goes through command(),
 * which hands the current view to runCommand; the IWindowActions overrides answer its calls.
 * Controller notifications arrive as posted TNotifyEvents handled in event(), and the report
 * window is kept docked under this window.
 */
#include "ui/uMain.h"

#include "desktop/uCommands.h"
#include "desktop/uMainWindowDesign.h"
#include "desktop/uReportDesign.h"
#include "serial/uPortList.h"
#include "ui/uAbout.h"
#include "ui/uConfirm.h"
#include "ui/uDesign.h"
#include "ui/uFrame.h"
#include "ui/uInfo.h"
#include "ui/uMessage.h"
#include "ui/uProtocol.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSocketNotifier>
#include <QStatusBar>

#include <chrono>

TfrmMain::TfrmMain(TMainSetup setup) : FSetup(std::move(setup)) {
    setObjectName(QString::fromLatin1(cMainWindow.name));
    if (FSetup.args.isEmpty()) FSetup.args = QCoreApplication::arguments();
    if (!FSetup.portSource)
        FSetup.portSource = [](std::vector<std::string>& sl) { getPortList(sl); };
    // The seams are public, so they can be replaced after construction.
    confirmSeam = [this](const QString& text) { return askConfirm(this, text); };
    beepSeam = [] { QApplication::beep(); };
    chooseFile = [this] {
        // Opens with no caption, at the program's own file path.
        return QFileDialog::getOpenFileName(this, QString(),
                                            QCoreApplication::applicationFilePath());
    };

    // The options and the internal mode are read once, here.
    TControllerSetup controllerSetup;
    std::vector<std::string> args;
    // Converted with the local 8-bit encoding, as portText and the controller texts are.
    for (const QString& a : FSetup.args)
        args.push_back(a.toLocal8Bit().toStdString());
    controllerSetup.options = readProgramOptions(args, readInternMode());
    controllerSetup.commThreadClass = FSetup.commThreadClass;
    controllerSetup.opener = FSetup.opener;
    controllerSetup.clock = FSetup.clock;
    // The controller gets this window as its front end; it exists before the controls are made, so
    // FormCreate can render its state.
    FController = std::make_unique<TUpdateController>(*this, std::move(controllerSetup));

    FRestartTimer.setSingleShot(true);
    // The single-shot timer that startTimer arms hands its expiry to the controller.
    connect(&FRestartTimer, &QTimer::timeout, this, [this] { FController->timerElapsed(); });
    connect(&FCountdown, &QTimer::timeout, this, [this] { renderProgress(FController->state()); });
    // Runs from the start at the fixed cadence, whether or not a session is active.
    FCountdown.start(cCountdownMs);

    createControls();
    // FormCreate needs both the controls and the controller, so it comes last.
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // No session outlives its window: it ends at its next exchange or wait.
    FController.reset();
    // The override cursor belongs to the whole application, so it is restored here if this window
    // still holds it.
    setBusyCursor(false);
}

void TfrmMain::createControls() {
    setWindowFlags(frameFlags(cMainWindow.frame));
    panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFixedSize(du(cMainWindow.client.width), du(cMainWindow.client.height));
    setCentralWidget(panel);
    // The status bar control goes into this window's status bar, the rest onto the panel.
    FControls.create(cMainWindow, panel, this);
    FControls.createMenu(cMainWindow, menuBar());
    cbxPort = FControls.get<TPortComboBox>(cIdPort);
    ProgressBar1 = FControls.get<QProgressBar>(cIdProgress);
    chkReadInfoOnly = FControls.get<QCheckBox>(cIdReadInfoOnly);
    StatusBar1 = FControls.get<QLabel>(cIdStatus);

    // Every button and menu entry is a command.
    for (const TControl& c : cMainWindow.controls)
        if (auto* button = qobject_cast<QAbstractButton*>(FControls.widget(c.id));
            button && c.kind == TControlKind::button)
            connect(button, &QAbstractButton::clicked, this, [this, id = c.id] { command(id); });
    // Entries for which no action was made are skipped.
    for (const TMenuEntry& e : cMainWindow.menu)
        if (QAction* action = FControls.action(e.id))
            connect(action, &QAction::triggered, this, [this, id = e.id] { command(id); });

    // Enter presses the default button (or the button that holds the focus).
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Both the main Return key and the keypad Enter key are bound.
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, &TfrmMain::enterPressed);
    }
}

void TfrmMain::FormCreate() {
    setWindowTitle(qText(cMainWindow.caption));
    const TControllerState& s = FController->state();
    chkReadInfoOnly->setChecked(false);
    // The mode, and with it "File", is the controller's from the start.
    FControls.layOut(cMainWindow, panel->size(), s.fileShown());

    // Nothing shows below the panel and the status bar.
    setFixedSize(sizeHint());

    setUpPortWatch();
    // The port given in the options is the one chosen first.
    FPortBox->fillAtStart(FController->options().port);
    render(s);

    // Placed after setFixedSize, so the placement rule works with the final size.
    placeOnScreen(*this, cMainWindow);
}

void TfrmMain::setUpPortWatch() {
    // The last argument tells the refresher whether the application is the active one.
    FPortBox = std::make_unique<TPortBoxRefresher>(*cbxPort, FSetup.portSource, [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    });
    // Without watching only the refresher exists: no refill on opening, no watcher, no notifier,
    // no rescan timer.
    if (!FSetup.watchPorts) return;
    // The list is also looked at again whenever it is opened: a system may
    // offer hot-plug events and still never deliver one (no udev daemon).
    cbxPort->beforePopup = [this] { FPortBox->refill(); };
    FPortWatcher = std::make_unique<TPortWatcher>(
        FSetup.portSource, FSetup.portEvents ? FSetup.portEvents() : nullptr);
    // The wake runs on this thread, from its event loop.
    FPortWatcher->start([this] { lookAtPorts(); });
    // A negative descriptor means there is nothing to watch; only the rescan timer can then notice
    // a change.
    if (FPortWatcher->fd() >= 0) {
        FPortNotifier = new QSocketNotifier(FPortWatcher->fd(), QSocketNotifier::Read, this);
        connect(FPortNotifier, &QSocketNotifier::activated, this, &TfrmMain::lookAtPorts);
    }
    // Zero or less means no periodic rescan.
    if (FPortWatcher->rescanEveryMs() > 0) {
        connect(&FPortRescan, &QTimer::timeout, this, &TfrmMain::lookAtPorts);
        FPortRescan.start(FPortWatcher->rescanEveryMs());
    }
}

void TfrmMain::lookAtPorts() {
    // The watcher gets a monotonic millisecond count from the steady clock, so changes to the wall
    // clock do not affect it.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    if (FPortWatcher->changed(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()))
        FPortBox->portChanged();
}

void TfrmMain::attachForms(TfrmInfo* info, TfrmProtocol* protocol, TfrmMessage* message) {
    frmInfo = info;
    frmProtocol = protocol;
    frmMessage = message;
}

std::string TfrmMain::portText() const {
    return cbxPort->currentText().toLocal8Bit().toStdString();
}

QString TfrmMain::statusText() const {
    return StatusBar1->text();
}

void TfrmMain::setBusyCursor(bool busy) {
    // FCursorSet keeps the override cursor pairs matched: two busy calls in a row push it once,
    // and one non-busy call pops it.
    if (busy == FCursorSet) return;
    FCursorSet = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// --- Events ---------------------------------------------------------------

bool TfrmMain::event(QEvent* e) {
    acquireNotifyEvents();
    if (e->type() == TNotifyEvent::eventType()) {
        // The notification posted from elsewhere reaches the controller here, on the window's
        // thread; the event counts as handled.
        FController->notify(static_cast<TNotifyEvent*>(e)->notification);
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    // While busy the controller asks; after "Yes" the session is cancelled
    // and closeNow() comes back once it has ended.  Nothing waits here.
    if (FController->closeRequested() != TCloseAnswer::closeNow) {
        // Ignoring the event keeps the window open.
        e->ignore();
        return;
    }
    // Notifications still queued are dropped, so none reaches the controller after the close is
    // accepted.
    QCoreApplication::removePostedEvents(this, TNotifyEvent::eventType());
    // The program's window is gone: the busy cursor of its ending goes too.
    setBusyCursor(false);
    // The companion windows are only hidden; the report window would ignore a close anyway.
    for (QWidget* w : {static_cast<QWidget*>(frmProtocol), static_cast<QWidget*>(frmMessage),
                       static_cast<QWidget*>(frmInfo)})
        if (w) w->hide();
    e->accept();
}

void TfrmMain::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    // Each move of the main window may carry the report along.
    dockReport();
}

void TfrmMain::dockReport() {
    if (!frmProtocol) return;
    const TRect outer = tRect(frameGeometry());
    // The report moves only when reportNeedsDock says so for the two rectangles and the minimized
    // state.
    if (reportNeedsDock(tRect(frmProtocol->frameGeometry()), outer, isMinimized())) {
        const TPoint place = reportDockPlace(outer);
        frmProtocol->move(place.x, place.y);
    }
}

void TfrmMain::fitReport() {
    if (isMinimized()) return;
    const int frameW = frameExtraOf(*frmProtocol).width();
    // The report's width follows the main window's outer rectangle; its own frame is subtracted
    // because resize takes the client size, and its height is kept.
    frmProtocol->resize(reportWidth(tRect(frameGeometry())) - frameW, frmProtocol->height());
    dockReport();
}

void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A zero timer runs the call once the event loop has handled what is already pending;
    // FIdleDone makes it happen after the first show only.
    if (!FIdleDone) QTimer::singleShot(0, this, &TfrmMain::ApplicationEvents1Idle);
}

void TfrmMain::ApplicationEvents1Idle() {
    // Several shows may queue several calls before the first one runs; only the first does
    // anything.
    if (FIdleDone) return;
    FIdleDone = true;
    if (frmProtocol && reportToShow(FController->state().reportShown(), FIdleDone, isMinimized())) {
        fitReport();
        frmProtocol->show();
        // A window that was never shown has no frame yet, and the window
        // manager may place it by its client area; once it has its frame the
        // report is docked again.
        for (const int ms : {50, 250, 1000})
            QTimer::singleShot(ms, this, [this] { fitReport(); });
    }
}

// --- Controls -------------------------------------------------------------

void TfrmMain::enterPressed() {
    // The focused widget may be a button in another window; it only counts when its window is this
    // one.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    // defaultControl(cMainWindow) is dereferenced directly, so the description must have a default
    // control.
    auto* byDefault = FControls.get<QPushButton>(defaultControl(cMainWindow)->id);
    // A focused button other than the default one takes precedence, but only if it is enabled and
    // visible.
    if (focused && focused != byDefault && focused->window() == this) {
        if (focused->isEnabled() && focused->isVisible()) focused->click();
        return;
    }
    // A disabled or hidden default button makes Enter do nothing.
    if (byDefault->isEnabled() && byDefault->isVisible()) byDefault->click();
}

void TfrmMain::command(TControlId id) {
    // The view is rebuilt from the current state at each command, so runCommand sees what was
    // enabled at the moment of the click.
    runCommand(id, mainView(FController->state()), *FController, *this);
}

std::string TfrmMain::controlText(TControlId id) const {
    if (id == cIdPort) return portText();
    // Any other control is read through its "text" property; a widget without one yields an empty
    // string.
    return FControls.widget(id)->property("text").toString().toStdString();
}

bool TfrmMain::isChecked(TControlId id) const {
    // A static_cast: id must name a button.
    return FControls.get<QAbstractButton>(id)->isChecked();
}

std::string TfrmMain::chooseImageFile() {
    // A cancelled dialog gives an empty name; encodeName turns it into the local file name
    // encoding.
    return QFile::encodeName(chooseFile()).toStdString();
}

void TfrmMain::closeWindow() {
    // close() goes through closeEvent and so through the controller, which may refuse.
    close();
}

void TfrmMain::showOverview() {
    // The overview's result is not used.
    if (frmInfo) frmInfo->Execute(tRect(frameGeometry()));
}

void TfrmMain::showAbout() {
    ::showAbout(this);
}
