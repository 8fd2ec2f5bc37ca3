// "About" in the main window's menu: the menu as its description has it, and
// the About window showing the version of this build.
#include "desktop/uMainWindowDesign.h"
#include "desktop/uMessageBoxDesign.h"
#include "tarvek2_version.h"
#include "ui/uAbout.h"
#include "ui/uDesign.h"
#include "window_test_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

class TestAbout : public QObject {
    Q_OBJECT
  private slots:
    void menuAsDescribed();
    void showsTheVersion();
};

void TestAbout::menuAsDescribed() {
    // Every mode has every entry; "File version" is hidden where the mode has
    // no "File" (the render test of test_session_states covers that).
    auto w = makeMain(TMainSetup{});
    auto* menu = w->findChild<QMenu*>(QString::fromLatin1(cMainWindow.menuName));
    QVERIFY(menu);
    QCOMPARE(menu->title(), qText(cMainWindow.menuCaption));
    QStringList entries, expected;
    for (QAction* a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    for (const TMenuEntry& e : cMainWindow.menu)
        expected << (e.id == cIdNone ? QStringLiteral("-") : qText(e.text));
    QCOMPARE(entries, expected);
    // Each entry is found by its name; "About" is an entry of its own.
    for (const TMenuEntry& e : cMainWindow.menu) {
        if (e.id == cIdNone) continue;
        auto* action = w->findChild<QAction*>(QString::fromLatin1(e.name));
        QVERIFY2(action && action->text() == qText(e.text), e.name);
    }
    auto* about = w->findChild<QAction*>(QStringLiteral("menInfoAbout"));
    QVERIFY(about->isVisible() && about->isEnabled());
}

void TestAbout::showsTheVersion() {
    QVERIFY(aboutText().contains(QStringLiteral("Version " TARVEK2_VERSION)));
    QVERIFY(aboutText().endsWith(QStringLiteral("\n\nQt ") + QString::fromLatin1(qVersion())));
    QVERIFY(QStringLiteral(TARVEK2_VERSION)
                .startsWith(QStringLiteral("%1.%2.%3")
                                .arg(TARVEK2_VERSION_MAJOR)
                                .arg(TARVEK2_VERSION_MINOR)
                                .arg(TARVEK2_VERSION_PATCH)));

    auto w = makeMain(TMainSetup{});
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QString title, text;
    QStringList buttons;
    QWidget* parent = nullptr;
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        box->buttons().first()->click();
    });
    w->findChild<QAction*>(QStringLiteral("menInfoAbout"))->trigger();
    QCOMPARE(title, qText(cAboutBox.caption));
    QCOMPARE(buttons, QStringList{qText(TTextId::ok)});
    QVERIFY2(text.contains(QStringLiteral(TARVEK2_VERSION)), qPrintable(text));
    QVERIFY(text.contains(qText(TTextId::appTitle)));
    QCOMPARE(parent, w.get());
    // The main window's caption is untouched.
    QCOMPARE(w->windowTitle(), qText(cMainWindow.caption));
}

TARVEK2_UI_TEST_MAIN(TestAbout)
#include "test_about.moc"
