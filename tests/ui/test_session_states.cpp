// Sessions from the window's side: the scenarios both desktop programs run
// (desktop_scenarios.h: a whole update, cancel, restarts, closing while busy,
// a port that does not exist) against the simulated logger, and the Qt
// program's own: the busy state in internal mode, the session's settings, a
// cancel during the wait before a restart, "File" and Enter.
#include "TSimulatedLogger.h"
#include "desktop/uMainWindowDesign.h"
#include "desktop/uMessageDesign.h"
#include "desktop_scenarios.h"
#include "fake_clock.h"
#include "ui/uConfirm.h"
#include "ui/uDesign.h"
#include "ui/uInfo.h"
#include "window_test_support.h"

#include <QElapsedTimer>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeWidget>

class TestSessionStates : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    // Runs after every test function, even a failed one, so internal mode set by internSetup
    // cannot leak into the next test.
    void cleanup() { setInternValue(QVariant()); }
    void sharedScenarios_data();
    void sharedScenarios();
    void idleAndBusyStates();
    void emptyPortList();
    void sessionGetsSettingsAndPort();
    void restartAfterWaitKeepsCancel();
    void closeDuringRestartWait();
    void fileThatCannotBeReadOrWritten();
    void fileStartsSessionWithTheImage();
    void enterPressesUpdate();

  private:
    // The loggers of the shared scenarios, for the whole test.
    std::unique_ptr<TSimulatedLogger> FAnswering;
    // Started with silent set in its configuration, so a session on its port gets no answers.
    std::unique_ptr<TSimulatedLogger> FSilent;
    // Port paths handed to desktopScenarios and looked up by each run's logger.
    TScenarioPorts FPorts;
};

namespace {

// Stores the switch value as a side effect, so it must run before makeMain reads the options.
TMainSetup internSetup(QStringList extraArgs = {}) {
    setInternValue(QStringLiteral("7361"));
    TMainSetup setup;
    setup.args = QStringList{QStringLiteral("tarvek2-update")} + extraArgs;
    return setup;
}

struct TStateView {
    bool update, close, cancel, cancelEnabled, port, file, fileVersion, firmware;
};

// isVisibleTo(&w) reports whether the control would show with the window, whatever the window
// itself does.
TStateView stateOf(TfrmMain& w) {
    return {w.findChild<QPushButton*>(QStringLiteral("btnProg"))->isEnabled(),
            w.findChild<QPushButton*>(QStringLiteral("btnClose"))->isVisibleTo(&w),
            w.findChild<QPushButton*>(QStringLiteral("btnCancel"))->isVisibleTo(&w),
            w.findChild<QPushButton*>(QStringLiteral("btnCancel"))->isEnabled(),
            w.findChild<QComboBox*>(QStringLiteral("cbxPort"))->isEnabled(),
            w.findChild<QPushButton*>(QStringLiteral("btnFile"))->isEnabled(),
            w.findChild<QAction*>(QStringLiteral("menInfoFile"))->isEnabled(),
            w.findChild<QAction*>(QStringLiteral("menInfoFirmware"))->isEnabled()};
}

// Finds the widget by the name the shared window design gives the control id.
QWidget* control(const TfrmMain& w, TControlId id) {
    return w.findChild<QWidget*>(QString::fromLatin1(findControl(cMainWindow, id)->name));
}

// Whether the controls show the phase (desktop_scenarios.h); why not.
QString notInPhase(const TfrmMain& w, TPhase phase) {
    for (const TSeen& c : phaseView(phase)) {
        QWidget* widget = control(w, c.id);
        // A value of -1 means the phase does not care; 1 means shown or enabled. The first
        // mismatch is returned as text such as "btnCancel hidden".
        if (c.shown >= 0 && widget->isVisibleTo(&w) != (c.shown == 1))
            return widget->objectName() + (c.shown ? " hidden" : " shown");
        if (c.enabled >= 0 && widget->isEnabled() != (c.enabled == 1))
            return widget->objectName() + (c.enabled ? " disabled" : " enabled");
    }
    // The title is checked only for the idle phase.
    if (phase == TPhase::idle && w.appTitle() != qText(TTextId::appTitle))
        return QStringLiteral("title ") + w.appTitle();
    return {};
}

void verifyIdle(TfrmMain& w) {
    const TStateView s = stateOf(w);
    QVERIFY(!w.isBusy());
    QCOMPARE(notInPhase(w, TPhase::idle), QString());
    QVERIFY(s.firmware);
    // The file controls are checked only in mode 2, since they are hidden in the other modes.
    if (w.controller().options().iFileMode == 2)
        QVERIFY(s.file && s.fileVersion); // hidden otherwise
    // A session must not leave the wait cursor behind.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void verifyBusy(TfrmMain& w) {
    const TStateView s = stateOf(w);
    QVERIFY(w.isBusy());
    QCOMPARE(notInPhase(w, TPhase::running), QString());
    // The image selection cannot change under a running session; the
    // overview only reads.
    QVERIFY(!s.file && !s.fileVersion && s.firmware);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// What a session on port says (the session's own tables).
QString cancelledText() {
    return q(abortText(cEX_CANCELLED, ""));
}
// The repeat notification rendered against an empty catalog, as the status bar shows it during the
// wait before a restart.
QString repeatText() {
    return q(renderNotification({cNT_REPEAT_COMM, 0}, TFWCatalog{}, "").text);
}

void click(TfrmMain& w, const char* name) {
    w.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

// Tests that use this file need TARVEK2_FIRMWARE_DIR set to the folder of the shipped images.
QString firmwareFile() {
    return qEnvironmentVariable("TARVEK2_FIRMWARE_DIR") +
           QStringLiteral("/Tarvek2_V2_08_PF21_PR38_BL3_0.txt");
}

} // namespace

// --- The scenarios both desktop programs run (desktop_scenarios.h) ----------

namespace {

int progressOf(const TfrmMain& w) {
    return w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value();
}

// The lines the message window's text box shows its text on.
int shownLines(QPlainTextEdit* memo) {
    int lines = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        lines += b.layout() ? b.layout()->lineCount() : 1;
    return lines;
}

// One run of a scenario: the window on the run's port, each step carried
// out as an operator would.  A question is answered by the confirmation
// seam, which the step that raises it arms from the answer step after it.
class TQtRun {
  public:
    // Whether the window was exposed is kept and checked at the start of runAll.
    TQtRun(const TRun& run, const std::string& port) : FRun(run), FPort(port) {
        TMainSetup setup;
        setup.args = QStringList{QStringLiteral("tarvek2-update"),
                                 QStringLiteral("port:") + QString::fromStdString(port)};
        FWindow = makeMain(std::move(setup));
        FShown.attach(*FWindow);
        FWindow->show();
        FExposed = QTest::qWaitForWindowExposed(FWindow.get());
    }

    void runAll() {
        QVERIFY(FExposed);
        for (std::size_t i = 0; i < FRun.steps.size(); ++i) {
            // The answer is armed before the step that raises the question, because the seam
            // answers while that step runs.
            const TStep* next = i + 1 < FRun.steps.size() ? &FRun.steps[i + 1] : nullptr;
            if (next && next->act == TAct::answer) FShown.answer = next->yes;
            step(FRun.steps[i]);
            // Stops at the first failure and names the run and the step, counted from 1.
            if (QTest::currentTestFailed()) {
                qWarning("%s: step %zu failed", FRun.what, i + 1);
                return;
            }
        }
    }

  private:
    TfrmMain& w() const { return *FWindow; }

    void step(const TStep& s) {
        switch (s.act) {
        case TAct::expectPort:
            QCOMPARE(control(w(), cIdPort)->property("currentText").toString(),
                     QString::fromStdString(FPort));
            break;
        case TAct::expectHidden:
            if (s.control == cIdMemo) {
                QTest::qWait(30); // the first idle moment, when a report would show
                QVERIFY(!w().protocolWindow()->isVisible());
            } else {
                QVERIFY(!control(w(), s.control)->isVisibleTo(&w()));
            }
            break;
        case TAct::expectSameWidth:
            QCOMPARE(control(w(), s.control)->width(),
                     control(w(), static_cast<TControlId>(s.number))->width());
            break;
        case TAct::press:
            qobject_cast<QAbstractButton*>(control(w(), s.control))->click();
            break;
        case TAct::answer:
            // Each answer step expects exactly one more question than already checked, with the
            // step's text as the newest.
            QCOMPARE(FShown.questions.size(), ++FQuestions);
            QCOMPARE(FShown.questions.last(), QString::fromStdString(s.text));
            break;
        case TAct::expectPhase:
            QTRY_COMPARE_WITH_TIMEOUT(notInPhase(w(), s.phase), QString(), 10000);
            break;
        case TAct::expectStatus:
            QCOMPARE(w().statusText(), QString::fromStdString(s.text));
            break;
        case TAct::awaitStatus:
            QTRY_COMPARE_WITH_TIMEOUT(w().statusText(), QString::fromStdString(s.text), 30000);
            break;
        case TAct::awaitUnderWay: {
            const int from = progressOf(w());
            // The bar must move by at least the step's number, and by at least 1 when the number
            // is 0 or below.
            QTRY_VERIFY_WITH_TIMEOUT(progressOf(w()) >= from + std::max(s.number, 1), 60000);
            break;
        }
        case TAct::followToTheEnd:
            followToTheEnd(QString::fromStdString(s.text));
            break;
        case TAct::awaitMessage: {
            // Waits for a message beyond those already checked and moves the count past it.
            QTRY_VERIFY_WITH_TIMEOUT(FShown.messages.size() > FMessages, 60000);
            FMessages = FShown.messages.size();
            const QString shown = displayText(FShown.messages.last());
            const QString start =
                displayText(QString::fromStdString(s.text)) + (s.prefix ? "\n" : "");
            // With prefix set, the message must start with the text plus a newline and carry
            // something after it.
            if (s.prefix)
                QVERIFY2(shown.startsWith(start) && shown.size() > start.size(), qPrintable(shown));
            else
                QCOMPARE(shown, start);
            // The message window shows the same text as the seam recorded.
            QCOMPARE(w().messageWindow()->text(), shown);
            break;
        }
        case TAct::expectMessageFull:
            messageInFull(s.number);
            break;
        case TAct::pressOk: // the seam took the message instead of a modal run
            w().messageWindow()->hide();
            break;
        case TAct::expectProgress:
            QCOMPARE(progressOf(w()), s.number);
            break;
        case TAct::expectReport: {
            const QStringList report = reportTexts(w());
            QVERIFY(!report.isEmpty());
            QCOMPARE(report.first(), QString::fromStdString(s.text));
            QCOMPARE(report.last(), QString::fromStdString(s.last));
            break;
        }
        case TAct::expectRepeats: {
            const QStringList report = reportTexts(w());
            QVERIFY(!report.isEmpty());
            QCOMPARE(report.first(), QString::fromStdString(s.text));
            QVERIFY(report.count(QString::fromStdString(s.text)) >= 2);
            QVERIFY(report.count(QString::fromStdString(s.last)) >= 1);
            break;
        }
        case TAct::wait:
            QTest::qWait(s.number);
            break;
        case TAct::close:
            // Returns at once: nothing waits for the session thread (in the
            // wait before a restart there is none, and the window goes now).
            w().close();
            break;
        case TAct::awaitEnd:
            awaitEnd(s.number);
            break;
        case TAct::closeIdle:
            // Focus goes to "Close" before the click. Closing while idle must hide the window
            // without asking any question.
            control(w(), cIdClose)->setFocus();
            qobject_cast<QAbstractButton*>(control(w(), cIdClose))->click();
            QVERIFY(!w().isVisible());
            QCOMPARE(FShown.questions.size(), FQuestions);
            break;
        }
    }

    // To the end of the update: the progress bar forward only, showing the
    // time left; the title the percent; the status bar the image.
    void followToTheEnd(const QString& writing) {
        int last = 0;
        bool backwards = false;
        bool titleSeen = false;
        bool timeLeftSeen = false;
        QStringList statuses;
        QElapsedTimer t;
        t.start();
        auto* bar = w().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        // Samples every 10 ms until the next message arrives or 120 s pass.
        while (FShown.messages.size() == FMessages && t.elapsed() < 120000) {
            const int p = bar->value();
            backwards = backwards || p < last;
            last = std::max(last, p);
            // The title counts only while the percent is strictly between 0 and 100 and equals the
            // bar's value.
            titleSeen = titleSeen || (p > 0 && p < 100 && w().appTitle() == QString("%1%").arg(p));
            timeLeftSeen = timeLeftSeen || bar->text().contains(QStringLiteral(" left"));
            // Only changes of status are recorded, so the failure text lists each one once.
            if (statuses.isEmpty() || statuses.last() != w().statusText())
                statuses << w().statusText();
            QTest::qWait(10);
        }
        // The bar must never step back and must get past half.
        QVERIFY2(!backwards && last > 50, qPrintable(QString::number(last)));
        QVERIFY(titleSeen);
        QVERIFY(timeLeftSeen);
        QVERIFY2(statuses.contains(writing), qPrintable(statuses.join(QStringLiteral(" | "))));
    }

    // The whole text in view on minLines lines or more, the window over the
    // main window's lower part, its border fixed and without a close box.
    void messageInFull(int minLines) {
        TfrmMessage* msg = w().messageWindow();
        msg->show();
        QVERIFY(QTest::qWaitForWindowExposed(msg));
        auto* memo = msg->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(shownLines(memo) >= minLines);
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        // The view is not scrolled and the end of the text lies above the viewport's bottom, so
        // the whole text is in view.
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        QVERIFY(memo->cursorRect(end).bottom() < memo->viewport()->height());
        // Equal minimum and maximum sizes mean the border cannot be resized.
        QCOMPARE(msg->minimumSize(), msg->maximumSize());
        QVERIFY(!(msg->windowFlags() & Qt::WindowCloseButtonHint));
        const QRect m = w().frameGeometry();
        const QRect o = msg->frameGeometry();
        // The message window lines up with the main window's frame: inset on the left, narrower by
        // two insets, and its bottom one inset above the main window's bottom.
        const int inset = cQtScale.px(cMessageWindow.inset);
        QCOMPARE(o.left(), m.left() + inset);
        QCOMPARE(o.width(), m.width() - 2 * inset);
        QCOMPARE(o.top() + o.height(), m.top() + m.height() - inset);
    }

    // "Yes" to closing while busy: the ending phase until the window is
    // gone, within ms; no message after it, no busy cursor left.
    void awaitEnd(int ms) {
        QElapsedTimer sinceYes;
        sinceYes.start();
        QString wrong;
        // Polls every 5 ms for up to 5 s and records the first moment the controls leave the
        // closing phase.
        while (w().isVisible() && sinceYes.elapsed() < 5000) {
            const QString why = notInPhase(w(), TPhase::closing);
            if (wrong.isEmpty() && !why.isEmpty())
                wrong = QStringLiteral("after %1 ms: %2").arg(sinceYes.elapsed()).arg(why);
            QTest::qWait(5);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY2(!w().isVisible() && sinceYes.elapsed() <= ms,
                 qPrintable(QString::number(sinceYes.elapsed())));
        // The window went only once the session had ended; the program stays
        // in its ending phase, and nothing starts again.
        QVERIFY(w().controller().state().phase == TPhase::closing);
        // In the closing phase a new "Update" must be refused.
        QVERIFY(!w().controller().updateClicked(FPort, false));
        QTest::qWait(50);
        QCOMPARE(FShown.messages.size(), FMessages); // its last notification is not shown
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Refers to a run in the scenario list owned by sharedScenarios, which lives longer than this
    // object.
    const TRun& FRun;
    std::string FPort;
    std::unique_ptr<TfrmMain> FWindow;
    TShown FShown;
    bool FExposed = false;
    // The numbers of questions and messages already checked, so each step looks only at what came
    // after.
    qsizetype FQuestions = 0;
    qsizetype FMessages = 0;
};

} // namespace

void TestSessionStates::initTestCase() {
    // Both loggers start once and serve every scenario row.
    FAnswering = std::make_unique<TSimulatedLogger>();
    TSimConfig silent;
    silent.silent = true;
    FSilent = std::make_unique<TSimulatedLogger>(silent);
    QVERIFY2(FAnswering->start(), FAnswering->lastError().c_str());
    QVERIFY2(FSilent->start(), FSilent->lastError().c_str());
    // The window answers a question at once: the unpaced logger outlasts it.
    FPorts = {FAnswering->portPath(), FAnswering->portPath(), FSilent->portPath(),
              "/dev/tarvek2-logger-on-the-bench-COM9"};
}

void TestSessionStates::sharedScenarios_data() {
    QTest::addColumn<QString>("name");
    // One data row per scenario, carrying only its name.
    for (const TScenario& s : desktopScenarios(FPorts))
        QTest::newRow(s.name) << QString::fromLatin1(s.name);
}

void TestSessionStates::sharedScenarios() {
    QFETCH(QString, name);
    // The list is built again because the rows carry only names; findScenario looks the scenario
    // up by name.
    const std::vector<TScenario> all = desktopScenarios(FPorts);
    const TScenario* scenario = findScenario(all, name.toStdString());
    QVERIFY(scenario);
    for (const TRun& run : scenario->runs) {
        // Each run gets a fresh window on the port of the logger it names.
        TQtRun qt(run, FPorts.of(run.logger));
        qt.runAll();
        if (QTest::currentTestFailed()) return;
    }
}

void TestSessionStates::idleAndBusyStates() {
    TSilentLine line;
    TMainSetup setup = internSetup({QStringLiteral("f:+")});
    // The silent line opens but never answers, so the session stays busy until it is cancelled.
    setup.opener = line.opener();
    auto w = makeMain(std::move(setup));
    TShown shown;
    shown.attach(*w);
    w->show();
    verifyIdle(*w);

    click(*w, "btnProg");
    verifyBusy(*w);
    // Still busy after 150 ms, since nothing answers.
    QTest::qWait(150);
    verifyBusy(*w);

    click(*w, "btnCancel");
    QTRY_COMPARE(shown.messages, QStringList{cancelledText()});
    verifyIdle(*w);
    // One beep for the cancel message.
    QCOMPARE(shown.beeps, 1);
    QCOMPARE(line.opens.load(), 1);
    QCOMPARE(line.closes.load(), 1);
    const QStringList report = reportTexts(*w);
    // The report starts with the start line for /dev/ttyUSB0, the port the box holds here, and
    // ends with the cancel text.
    QCOMPARE(report.first(), q(startText("/dev/ttyUSB0")));
    QCOMPARE(report.last(), cancelledText());
    QCOMPARE(w->statusText(), cancelledText());
}

void TestSessionStates::emptyPortList() {
    TSilentLine line;
    TMainSetup setup = internSetup();
    // No ports at all, so the box stays empty and the session starts on an empty name.
    setup.portSource = [](std::vector<std::string>& sl) { sl.clear(); };
    setup.opener = [](const std::string& sPort, int, TPortProblem& problem) -> TPortHandle {
        // Reports the port as missing at the open step; the window turns this into the "not ready"
        // message below.
        problem = {TPortCause::missing, TPortStep::open, "open", 2, "", sPort, ""};
        return nullptr;
    };
    auto w = makeMain(std::move(setup));
    TShown shown;
    shown.attach(*w);
    auto* box = w->findChild<QComboBox*>(QStringLiteral("cbxPort"));
    QCOMPARE(box->count(), 0);
    QCOMPARE(box->currentText(), QString());
    click(*w, "btnProg");
    QTRY_COMPARE(shown.messages,
                 QStringList{"Aborted because serial port \"\" is not ready!\r\nNo serial port is "
                             "chosen. Pick the port of the logger's cable."});
    QCOMPARE(reportTexts(*w).first(), q(startText("")));
}

void TestSessionStates::sessionGetsSettingsAndPort() {
    std::vector<TSessionContext> started;
    TMainSetup setup = internSetup({QStringLiteral("cc:-"), QStringLiteral("ci:-")});
    // Records each context and returns no thread, so nothing runs and the test can read what the
    // window passed.
    setup.commThreadClass = [&started](TSessionContext c) -> std::unique_ptr<TCommThread> {
        started.push_back(c);
        return nullptr;
    };
    auto w = makeMain(std::move(setup));
    // Edited text becomes the session's port even though it is not in the list.
    w->findChild<QComboBox*>(QStringLiteral("cbxPort"))->setEditText(QStringLiteral("/dev/pts/3"));
    w->findChild<QCheckBox*>(QStringLiteral("chkReadInfoOnly"))->setChecked(true);
    click(*w, "btnProg");
    QCOMPARE(started.size(), std::size_t(1));
    const TSessionContext& c = started[0];
    QCOMPARE(QString::fromStdString(c.sPort), QStringLiteral("/dev/pts/3"));
    QVERIFY(c.cmd == TCmd::tCMD0);
    QVERIFY(c.hWindow != nullptr);
    QVERIFY(c.catalog == &w->catalog());
    // -1: no image file is chosen, so the session searches the built-in images.
    QCOMPARE(c.catalog->iSelectedFW.load(), -1);
    QVERIFY(!c.settings.bCheckClass);
    // cf: was not given, so the family check stays on while cc:- and ci:- cleared the other two.
    QVERIFY(c.settings.bCheckFamily);
    QVERIFY(!c.settings.bCheckInfo);
    QVERIFY(c.settings.bInfoOnly);
    // The cancel flag starts cleared.
    QVERIFY(c.bCancel != nullptr && !c.bCancel->load());
    w->endSession();
}

namespace {

// Internal mode on a line where nothing answers: every session ends with a
// communication error and is repeated after the wait.  The fake clock lets
// the retries pass at once.  "Update" is pressed.
struct TSilentLineWindow {
    TSilentLine line;
    TFakeClock clock;
    TShown shown;
    std::unique_ptr<TfrmMain> w;
    // Every member is set up before "Update" is pressed, so the line's counters and the seam see
    // the first session.
    TSilentLineWindow() {
        TMainSetup setup = internSetup();
        setup.opener = line.opener();
        setup.clock = &clock;
        w = makeMain(std::move(setup));
        shown.attach(*w);
        w->show();
        click(*w, "btnProg");
    }
};

} // namespace

void TestSessionStates::restartAfterWaitKeepsCancel() {
    TSilentLineWindow silent;
    TSilentLine& line = silent.line;
    TShown& shown = silent.shown;
    const auto& w = silent.w;
    // restartPending turns true once the first session has failed and the wait before the restart
    // has begun.
    QTRY_VERIFY(w->restartPending());
    QElapsedTimer wait;
    wait.start();
    QCOMPARE(w->statusText(), repeatText());
    verifyBusy(*w); // busy through the wait; the window keeps responding
    // The restart opens the line a second time.
    QTRY_COMPARE_WITH_TIMEOUT(line.opens.load(), 2, 5000);
    // The second open comes no sooner than 1400 ms after the wait began.
    QVERIFY(wait.elapsed() >= 1400);
    verifyBusy(*w);

    // "Cancel" during the next wait: the restarted session ends at its first
    // frame.
    QTRY_VERIFY(w->restartPending());
    click(*w, "btnCancel");
    QTRY_COMPARE_WITH_TIMEOUT(shown.messages, QStringList{cancelledText()}, 5000);
    // Three opens: the first session, the restart, and the restart that "Cancel" ended at its
    // first frame.
    QCOMPARE(line.opens.load(), 3);
    verifyIdle(*w);

    const QString start = q(startText("/dev/ttyUSB0"));
    const QString repeat = repeatText();
    QStringList withoutProgress;
    for (const QString& t : reportTexts(*w))
        if (!t.startsWith(QLatin1String("Progress"))) withoutProgress << t;
    // Progress lines are left out. Each failed session adds its start line and the repeat text;
    // the last adds start and cancel.
    QCOMPARE(withoutProgress, (QStringList{start, repeat, start, repeat, start, cancelledText()}));
}

void TestSessionStates::closeDuringRestartWait() {
    TSilentLineWindow silent;
    QTRY_VERIFY(silent.w->restartPending());
    // Closing asks the busy question and, answered, closes the window.
    QVERIFY(silent.w->close());
    QCOMPARE(silent.shown.questions, QStringList{cAskCloseBusy});
    // Waits past the restart delay to show that no restart follows.
    QTest::qWait(1700);
    QCOMPARE(silent.line.opens.load(), 1); // no session after the window closed
}

void TestSessionStates::fileThatCannotBeReadOrWritten() {
    QTemporaryDir dir;
    const QString badHeader = dir.filePath(QStringLiteral("bad.txt"));
    {
        QFile f(badHeader);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A header whose class value is not a number, followed only by the end record.
        f.write("bootloader=3\nbootloader version=0\nclass=zwei\nversionH=2\nversionL=8\n"
                "platform=21\nprint=38\ndate=x\n:00000001FF\n");
    }
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    // The shipped image without its vector-table record: it reads, but must
    // not be written.
    const QString noVectorTable = dir.filePath(QStringLiteral("novector.txt"));
    {
        QFile in(firmwareFile());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(noVectorTable);
        QVERIFY(out.open(QIODevice::WriteOnly));
        while (!in.atEnd()) {
            const QByteArray l = in.readLine();
            // Drops every line starting ":4003DF"; all other lines are copied unchanged.
            if (!l.startsWith(":4003DF")) out.write(l);
        }
    }

    struct Case {
        QString file;
        QString says;   // how the text starts
        QString reason; // part of the reason
    };
    const QString cannotRead = QStringLiteral("Cannot read the image file \"%1\": ");
    const QString cannotWrite = QStringLiteral("Cannot write the image file \"%1\": ");
    // A missing file and a bad header fail on reading. The file without the vector-table record
    // reads but is refused for writing.
    for (const Case& c : {Case{missing, cannotRead, QStringLiteral("cannot open")},
                          Case{badHeader, cannotRead, QStringLiteral("zwei")},
                          Case{noVectorTable, cannotWrite,
                               QStringLiteral("no vector-table record (block 0x03DF)")}}) {
        TSilentLine line;
        TMainSetup setup = internSetup({QStringLiteral("f:+")});
        setup.opener = line.opener();
        auto w = makeMain(std::move(setup));
        TShown shown;
        shown.attach(*w);
        // Replaces the file dialog with the case's path.
        w->chooseFile = [&c] { return c.file; };
        click(*w, "btnFile");

        const QString prefix = c.says.arg(c.file);
        QCOMPARE(shown.messages.size(), 1);
        QVERIFY2(shown.messages[0].startsWith(prefix), qPrintable(shown.messages[0]));
        QVERIFY2(shown.messages[0].contains(c.reason), qPrintable(shown.messages[0]));
        // The report and the status bar repeat the single message.
        QCOMPARE(reportTexts(*w), shown.messages);
        QCOMPARE(w->statusText(), shown.messages[0]);
        QVERIFY(!w->isBusy()); // no session
        QCOMPARE(line.opens.load(), 0);
        // A failed choice leaves no image selected and no file image held.
        QCOMPARE(w->catalog().iSelectedFW.load(), -1);
        QVERIFY(!w->catalog().FileImage);
    }
}

void TestSessionStates::fileStartsSessionWithTheImage() {
    QVERIFY(QFile::exists(firmwareFile()));
    std::vector<TSessionContext> started;
    TMainSetup setup = internSetup({QStringLiteral("f:+")});
    setup.commThreadClass = [&started](TSessionContext c) -> std::unique_ptr<TCommThread> {
        started.push_back(c);
        return nullptr;
    };
    auto w = makeMain(std::move(setup));
    TShown shown;
    shown.attach(*w);
    w->chooseFile = [] { return firmwareFile(); };
    w->show();

    // "File version": the file's header heads the overview.
    QList<QString> firstRow;
    int rows = 0;
    // Runs when the information window opens modally. It reads the list while the window shows,
    // then Escape closes it so trigger returns.
    onNextModal([&](QWidget* modal) {
        rows = w->infoWindow()->list()->topLevelItemCount();
        firstRow << w->infoWindow()->list()->topLevelItem(0)->text(3);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    w->findChild<QAction*>(QStringLiteral("menInfoFile"))->trigger();
    QCOMPARE(rows, 3);
    QCOMPARE(firstRow, QList<QString>{"A10e WLAN UART"});
    // -1: opening "File version" read only the header, not the image lines.
    QCOMPARE(w->catalog().getFWLastLine(0), -1); // only the header was read

    // "File": no question, the session gets the image in the file slot.
    click(*w, "btnFile");
    QVERIFY(shown.questions.isEmpty());
    QCOMPARE(started.size(), std::size_t(1));
    // Slot 0 is the file slot; the session gets the file's image there.
    QCOMPARE(w->catalog().iSelectedFW.load(), 0);
    QVERIFY(w->catalog().FileImage);
    const auto& lines = w->catalog().FileImage->lines();
    QVERIFY(lines.size() > 100);
    for (const auto& l : lines)
        QVERIFY(l.find('=') == std::string::npos);
    // The held image ends with the file's end record.
    QCOMPARE(std::string(lines.back()), std::string(":00000001FF"));
    QCOMPARE(w->catalog().getFWHeader(0).vorn_print, std::uint16_t(38));
    w->endSession();

    // "Update" searches the built-in images again.
    click(*w, "btnProg");
    // "Update" clears the file choice back to -1 and starts a second session.
    QCOMPARE(started.size(), std::size_t(2));
    QCOMPARE(w->catalog().iSelectedFW.load(), -1);
    w->endSession();
}

// Normal mode: Enter in the port box presses "Update", which asks the save question and starts one
// session.
void TestSessionStates::enterPressesUpdate() {
    int sessions = 0;
    TMainSetup setup;
    setup.commThreadClass = countingSessions(sessions);
    auto w = makeMain(std::move(setup));
    TShown shown;
    shown.attach(*w);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto* box = w->findChild<QComboBox*>(QStringLiteral("cbxPort"));
    box->setFocus();
    // Return goes to the box's line edit, where it would otherwise add the text as an item.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(shown.questions, QStringList{cAskSaveMeasurements});
    QCOMPARE(sessions, 1);
    QCOMPARE(box->count(), 2); // Enter did not add the text as an item

    // Busy: Enter starts nothing more.
    QTest::keyClick(w.get(), Qt::Key_Return);
    QCOMPARE(shown.questions.size(), 1);
    QCOMPARE(sessions, 1);
    w->endSession();
}

TARVEK2_UI_TEST_MAIN(TestSessionStates)
#include "test_session_states.moc"
