// Program start: the internal-mode switch as the Qt settings object writes it
// and the core reads it, and what the window looks like and asks in each
// mode.  (The option reader itself is tested with the controller.)
#include "ui/uDesign.h"
#include "window_test_support.h"

#include <cstdlib>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

class TestOptions : public QObject {
    Q_OBJECT
  private slots:
    void internValue_data();
    void internValue();
    void internModeFromSettings();
    void windowModes_data();
    void windowModes();
    void fileModeSharesTheUpdateButtonsPlace();
    void portOptionFillsThePortBox();
};

// Rows show what the core's reader accepts: the integer 7361, as text or as a number, with blanks
// around it trimmed. Any other number, zero, trailing text, an empty string or no value at all
// reads as off.
void TestOptions::internValue_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("intern");
    QTest::newRow("missing") << QVariant() << false;
    QTest::newRow("the code as text") << QVariant(QStringLiteral("7361")) << true;
    QTest::newRow("the code as integer") << QVariant(7361) << true;
    QTest::newRow("blanks around") << QVariant(QStringLiteral(" 7361 ")) << true;
    QTest::newRow("another number") << QVariant(QStringLiteral("7362")) << false;
    QTest::newRow("zero") << QVariant(0) << false;
    QTest::newRow("not an integer") << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("number with trailing text") << QVariant(QStringLiteral("7361x")) << false;
    QTest::newRow("empty") << QVariant(QString()) << false;
}

// The core's reader finds the value in the file the settings object wrote.
void TestOptions::internValue() {
    QFETCH(QVariant, value);
    QFETCH(bool, intern);
    // setInternValue writes through the Qt settings object, and readInternMode reads the file that
    // object wrote, so this row checks both sides of the switch.
    setInternValue(value);
    QCOMPARE(readInternMode(), intern);
    // Resets the switch so the next row starts with nothing stored. The reset is skipped if the
    // comparison above fails and returns early.
    setInternValue(QVariant());
}

// With the switch on and no arguments, the controller picks file mode 1. Mode 2 needs "f:+" as
// well (see windowModes).
void TestOptions::internModeFromSettings() {
    setInternValue(QStringLiteral("7361"));
    QVERIFY(readInternMode());
    auto w = makeMain(TMainSetup{});
    QCOMPARE(w->controller().options().iFileMode, 1);
    // Clearing the value must switch the mode off again; an empty QVariant reads as off.
    setInternValue(QVariant());
    QVERIFY(!readInternMode());
}

// Each row pairs the stored switch and the arguments with the options and window the core should
// produce. checks is the class, family and info flags as "1"/"0" in that order, for example "101"
// for family off.
void TestOptions::windowModes_data() {
    QTest::addColumn<QVariant>("intern");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("clearWarning");
    QTest::addColumn<QString>("checks"); // class, family, info: 1 on, 0 off
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("question"); // asked by "Update"; empty: none

    // The texts the "Update" click may ask. save is expected in normal mode, clear whenever mf:+
    // set bClearWarning.
    const QString save = QString::fromLatin1(cAskSaveMeasurements);
    const QString clear = QString::fromLatin1(cAskClearWarning);
    const QVariant off;
    const QVariant on(QStringLiteral("7361"));

    QTest::newRow("normal") << off << QStringList{} << 0 << false << "111"
                            << "" << save;
    // Without the switch the check-relaxing arguments and f:+ are ignored: still mode 0 and "111".
    QTest::newRow("normal, checks not relaxed")
        << off << QStringList{"cc:-", "cf:-", "ci:-", "f:+"} << 0 << false << "111"
        << "" << save;
    // mf:+ sets bClearWarning, and the status bar then shows "F".
    QTest::newRow("mf:+") << off << QStringList{"mf:+"} << 0 << true << "111"
                          << "F" << clear;
    // The first mf: argument decides. "mf:+","mf:-" keeps bClearWarning on, the reverse order
    // leaves it off, and any value other than "+" counts as off.
    QTest::newRow("mf:+ before mf:-") << off << QStringList{"mf:+", "mf:-"} << 0 << true << "111"
                                      << "F" << clear;
    QTest::newRow("mf:- before mf:+") << off << QStringList{"mf:-", "mf:+"} << 0 << false << "111"
                                      << "" << save;
    QTest::newRow("mf: with another value") << off << QStringList{"mf:x"} << 0 << false << "111"
                                            << "" << save;
    // In internal mode "Update" asks nothing, so the "No" answer is never used and one session
    // starts.
    QTest::newRow("intern") << on << QStringList{} << 1 << false << "111"
                            << ""
                            << "";
    // f:+ raises internal mode 1 to 2; f:- leaves it at 1.
    QTest::newRow("intern, f:+") << on << QStringList{"f:+"} << 2 << false << "111"
                                 << ""
                                 << "";
    QTest::newRow("intern, f:-") << on << QStringList{"f:-"} << 1 << false << "111"
                                 << ""
                                 << "";
    // With the switch on, cc:-, cf:- and ci:- each clear one check, so all three give "000".
    QTest::newRow("intern, checks relaxed")
        << on << QStringList{"cc:-", "cf:-", "ci:-"} << 1 << false << "000"
        << ""
        << "";
    // Keys match without regard to case: "CF:-" clears only the family check, giving "101".
    QTest::newRow("intern, upper-case key") << on << QStringList{"CF:-"} << 1 << false << "101"
                                            << ""
                                            << "";
    // Only the exact value "-" clears a check; "+", "0" and "--" leave all three on.
    QTest::newRow("intern, other values change nothing")
        << on << QStringList{"cc:+", "ci:0", "cf:--"} << 1 << false << "111"
        << ""
        << "";
    QTest::newRow("intern, mf:+") << on << QStringList{"mf:+"} << 1 << true << "111"
                                  << "F" << clear;
    // A non-integer switch value is off, so f:+ has no effect and the question is the normal-mode
    // one.
    QTest::newRow("switch not an integer")
        << QVariant(QStringLiteral("yes")) << QStringList{"f:+"} << 0 << false << "111"
        << "" << save;
}

void TestOptions::windowModes() {
    QFETCH(QVariant, intern);
    QFETCH(QStringList, args);
    QFETCH(int, fileMode);
    QFETCH(bool, clearWarning);
    QFETCH(QString, checks);
    QFETCH(QString, status);
    QFETCH(QString, question);

    setInternValue(intern);
    int sessions = 0;
    TMainSetup setup;
    // The first argument stands for the program name, so the options follow it.
    setup.args = QStringList{QStringLiteral("tarvek2-update")} + args;
    // sessions is compared below as the number of sessions the "Update" click started.
    setup.commThreadClass = countingSessions(sessions);
    auto w = makeMain(std::move(setup));
    TShown shown;
    shown.attach(*w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::qWait(20); // the first idle moment

    QCOMPARE(w->windowTitle(), qText(TTextId::appTitle));
    const TProgramOptions& o = w->controller().options();
    QCOMPARE(o.iFileMode, fileMode);
    QCOMPARE(o.bClearWarning, clearWarning);
    const TSessionSettings& s = o.settings;
    // Builds a string such as "101" from the three flags, to compare with the row's checks column.
    QCOMPARE(QStringLiteral("%1%2%3")
                 .arg(int(s.bCheckClass))
                 .arg(int(s.bCheckFamily))
                 .arg(int(s.bCheckInfo)),
             checks);
    QVERIFY(!s.bInfoOnly);
    QCOMPARE(w->statusText(), status);

    auto* file = w->findChild<QPushButton*>(QStringLiteral("btnFile"));
    auto* fileVersion = w->findChild<QAction*>(QStringLiteral("menInfoFile"));
    auto* infoOnly = w->findChild<QCheckBox*>(QStringLiteral("chkReadInfoOnly"));
    // The file button and the file-version menu entry appear only in mode 2. The info-only box and
    // the protocol window appear in modes 1 and 2.
    QCOMPARE(file->isVisible(), fileMode == 2);
    QCOMPARE(fileVersion->isVisible(), fileMode == 2);
    QCOMPARE(infoOnly->isVisible(), fileMode > 0);
    QVERIFY(!infoOnly->isChecked());
    QCOMPARE(w->protocolWindow()->isVisible(), fileMode > 0);

    // "Update": the question due in this mode; "No" starts nothing.
    shown.answer = false;
    w->findChild<QPushButton*>(QStringLiteral("btnProg"))->click();
    // With no question due the click starts a session at once; with one, the "No" answer leaves
    // the count at 0.
    if (question.isEmpty()) {
        QVERIFY(shown.questions.isEmpty());
        QCOMPARE(sessions, 1);
    } else {
        QCOMPARE(shown.questions, QStringList{question});
        QCOMPARE(sessions, 0);
    }
    // Ends any session the click started before the window goes out of scope.
    w->endSession();
    setInternValue(QVariant());
}

// In file mode "Update" and "File" each take half the width of "Close". Without file mode,
// "Update" keeps the full width.
void TestOptions::fileModeSharesTheUpdateButtonsPlace() {
    setInternValue(QStringLiteral("7361"));
    TMainSetup setup;
    setup.args = QStringList{QStringLiteral("tarvek2-update"), QStringLiteral("f:+")};
    auto w = makeMain(std::move(setup));
    auto* prog = w->findChild<QPushButton*>(QStringLiteral("btnProg"));
    auto* file = w->findChild<QPushButton*>(QStringLiteral("btnFile"));
    auto* close = w->findChild<QPushButton*>(QStringLiteral("btnClose"));
    QCOMPARE(prog->width(), close->width() / 2);
    QCOMPARE(file->width(), close->width() / 2);
    // 8 design units right of "Update", placed in design units as the
    // Windows program places it (rounding may give one pixel either way).
    QCOMPARE(file->x(), du(50 + 139 / 2 + 8));
    // Converting each part to pixels separately can round one pixel off, hence the tolerance of 1.
    QVERIFY(std::abs(file->x() - (prog->x() + prog->width() + du(8))) <= 1);
    setInternValue(QVariant());

    // Normal mode, since the switch was cleared above, so "Update" is again as wide as "Close".
    auto normal = makeMain(TMainSetup{});
    QCOMPARE(normal->findChild<QPushButton*>(QStringLiteral("btnProg"))->width(),
             normal->findChild<QPushButton*>(QStringLiteral("btnClose"))->width());
}

// The "port:" argument sets the box's text in both modes without replacing its list, which still
// holds two entries.
void TestOptions::portOptionFillsThePortBox() {
    for (const QVariant& intern : {QVariant(), QVariant(QStringLiteral("7361"))}) {
        setInternValue(intern);
        TMainSetup setup;
        setup.args =
            QStringList{QStringLiteral("tarvek2-update"), QStringLiteral("port:/dev/pts/7")};
        auto w = makeMain(std::move(setup));
        auto* box = w->findChild<QComboBox*>(QStringLiteral("cbxPort"));
        QCOMPARE(box->currentText(), QStringLiteral("/dev/pts/7"));
        QCOMPARE(box->count(), 2); // the port list is still offered
    }
    setInternValue(QVariant());
}

TARVEK2_UI_TEST_MAIN(TestOptions)
#include "test_options.moc"
