// The port box: filled at start, refilled when a port arrives or goes, the
// chosen port kept, the drop-down reopened only for an active, idle window.
#include "fake_port_events.h"
#include "serial/uPortListFilter.h"
#include "ui/uPortBox.h"
#include "window_test_support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <map>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

// Each slot builds a TPortBoxRefresher from a source lambda that fills a list of port names and a
// lambda that reports whether the application is active.
class TestPortBox : public QObject {
    Q_OBJECT
  private slots:
    void fillAtStart_data();
    void fillAtStart();
    void refreshRules_data();
    void refreshRules();
    void refreshWhenTheListOpens();
    void onlyVirtualComPortsFromTheDeviceMap();
    void windowFollowsThePortWatcher_data();
    void windowFollowsThePortWatcher();
};

using Ports = std::vector<std::string>;
// Registers Ports with the meta-type system so QTest data columns can hold it.
Q_DECLARE_METATYPE(Ports)

namespace {

// Collects the drop-down entries in order. The edit text is not included; currentText is checked
// separately.
QStringList itemsOf(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

} // namespace

// The box takes the source's order as it is and selects the first entry. An empty source leaves
// the text empty.
void TestPortBox::fillAtStart_data() {
    QTest::addColumn<Ports>("ports");
    QTest::addColumn<QString>("current");
    QTest::newRow("two ports, in the source's order")
        << Ports{"/dev/ttyUSB1", "/dev/ttyACM0"} << "/dev/ttyUSB1";
    QTest::newRow("no port") << Ports{} << "";
}

void TestPortBox::fillAtStart() {
    QFETCH(Ports, ports);
    QFETCH(QString, current);
    TPortComboBox box;
    TPortBoxRefresher refresher(
        box, [&ports](Ports& sl) { sl = ports; }, [] { return true; });
    refresher.fillAtStart();
    QStringList expected;
    for (const auto& p : ports)
        expected << QString::fromStdString(p);
    QCOMPARE(itemsOf(box), expected);
    QCOMPARE(box.currentText(), current);
}

// The drop-down opens after a port change only when the application is active and the box is
// enabled, that is, while no session runs.
void TestPortBox::refreshRules_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("openBefore");
    QTest::addColumn<bool>("openAfter");
    QTest::newRow("active and idle: the new list drops down") << true << true << false << true;
    QTest::newRow("active and idle, list was open: reopened") << true << true << true << true;
    QTest::newRow("session running: refilled, not opened") << true << false << false << false;
    QTest::newRow("another application active") << false << true << false << false;
}

void TestPortBox::refreshRules() {
    QFETCH(bool, active);
    QFETCH(bool, enabled);
    QFETCH(bool, openBefore);
    QFETCH(bool, openAfter);

    Ports ports{"/dev/ttyUSB0", "/dev/ttyUSB1"};
    QWidget window;
    auto* box = new TPortComboBox(&window);
    int sourceCalls = 0;
    TPortBoxRefresher refresher(
        *box,
        [&](Ports& sl) {
            // Counts calls so the test can tell that portChanged asks the source again.
            ++sourceCalls;
            sl = ports;
        },
        [&active] { return active; });
    refresher.fillAtStart();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The operator picked the second port; then it goes away and another
    // one arrives.
    box->setCurrentIndex(1);
    // A row may open the list first, to show that an open list is shown again after the refill.
    if (openBefore) box->showPopup();
    box->setEnabled(enabled);
    ports = {"/dev/ttyACM3", "/dev/ttyUSB0"};
    refresher.portChanged();

    // Two calls: one from fillAtStart and one from portChanged.
    QCOMPARE(sourceCalls, 2);
    QCOMPARE(itemsOf(*box), (QStringList{"/dev/ttyACM3", "/dev/ttyUSB0"}));
    QCOMPARE(box->currentText(), QStringLiteral("/dev/ttyUSB1")); // kept, though it has gone
    QCOMPARE(box->view()->isVisible(), openAfter);
    // Closes any open list so the window is destroyed with no popup showing.
    box->hidePopup();
}

// The beforePopup hook refills the box just before the list drops down. A port that arrived
// without a change event still shows, and the operator's typed text survives the refill.
void TestPortBox::refreshWhenTheListOpens() {
    Ports ports{"/dev/ttyUSB0"};
    QWidget window;
    auto* box = new TPortComboBox(&window);
    TPortBoxRefresher refresher(
        *box, [&ports](Ports& sl) { sl = ports; }, [] { return true; });
    refresher.fillAtStart();
    box->beforePopup = [&refresher] { refresher.refill(); };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->lineEdit()->setText(QStringLiteral("/dev/pts/4")); // typed by the operator

    ports = {"/dev/ttyUSB0", "/dev/ttyACM0"};
    box->showPopup();
    QCOMPARE(itemsOf(*box), (QStringList{"/dev/ttyUSB0", "/dev/ttyACM0"}));
    QCOMPARE(box->currentText(), QStringLiteral("/dev/pts/4"));
    box->hidePopup();
}

void TestPortBox::onlyVirtualComPortsFromTheDeviceMap() {
    // The serial device map as Windows enumerates it: value name -> port.
    const std::vector<std::pair<std::string, std::string>> deviceMap{
        {"\\Device\\Serial0", "COM1"},
        {"\\Device\\VCP0", "COM7"},
        {"\\DEVICE\\VCP3", "COM12"},
        {"\\Device\\Serial\\device\\vcp", "COM9"},
        {"\\Device\\Vcp1", "COM3"}};
    // The source lists the map's value names, and keepVirtualComPorts filters them. Its callback
    // gets each entry's index in the full list and returns that entry's port name as the
    // replacement.
    auto source = [&deviceMap](Ports& sl) {
        sl.clear();
        for (const auto& [name, port] : deviceMap)
            sl.push_back(name);
        keepVirtualComPorts(sl, [&deviceMap](std::size_t i, const std::string&) {
            return std::optional<std::string>(deviceMap[i].second);
        });
    };
    TPortComboBox box;
    // An inactive application still gets its list filled at start.
    TPortBoxRefresher refresher(box, source, [] { return false; });
    refresher.fillAtStart();
    // Only names beginning with \Device\VCP, in any letter case, survive.
    // "\Device\Serial\device\vcp" ends in vcp but is dropped, leaving COM7, COM12 and COM3 in map
    // order.
    QCOMPARE(itemsOf(box), (QStringList{"COM7", "COM12", "COM3"}));
    QCOMPARE(box.currentText(), QStringLiteral("COM7"));
}

// The main window takes its port changes from the port watcher in each of
// the watcher's ways: a descriptor that becomes readable (udev), a wake from
// the thread's message loop (the hidden window of Windows), and the rescan
// where no events come.
void TestPortBox::windowFollowsThePortWatcher_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("descriptor") << "descriptor";
    QTest::newRow("wake") << "wake";
    QTest::newRow("rescan") << "rescan";
}

void TestPortBox::windowFollowsThePortWatcher() {
    QFETCH(QString, way);
    int pipeFds[2];
    // Non-blocking, so the read loop in look ends once the pipe is drained instead of blocking.
    QVERIFY(::pipe2(pipeFds, O_NONBLOCK) == 0);
    const int readEnd = pipeFds[0];
    bool pending = false;
    auto seen = std::make_shared<TFakePortEvents::TSeen>();
    Ports ports{"/dev/ttyUSB0"};

    TMainSetup setup;
    setup.args = QStringList{QStringLiteral("tarvek2-update")};
    setup.portSource = [&ports](Ports& sl) { sl = ports; };
    setup.portEvents = [&] {
        TFakePortEvents::TSetup events;
        // In the rescan way the fake reports no events, so only the window's periodic rescan can
        // pick up the new port.
        events.available = way != QLatin1String("rescan");
        if (way == QLatin1String("descriptor")) events.fd = readEnd;
        events.look = [&] {
            char byte;
            while (::read(readEnd, &byte, 1) == 1)
                pending = true;
            // Returns whether a change was seen and clears the flag, so one change is reported
            // once.
            return std::exchange(pending, false);
        };
        return std::make_unique<TFakePortEvents>(std::move(events), seen);
    };
    // Built directly with initForms rather than through makeMain, so the setup's portSource and
    // portEvents reach the window.
    auto w = std::make_unique<TfrmMain>(std::move(setup));
    initForms(*w);
    auto* box = w->findChild<QComboBox*>(QStringLiteral("cbxPort"));
    QVERIFY(box);
    QCOMPARE(itemsOf(*box), QStringList{"/dev/ttyUSB0"});

    ports = {"/dev/ttyUSB0", "/dev/ttyACM0"};
    if (way == QLatin1String("descriptor")) {
        // One byte makes the descriptor readable; look then drains it and reports a change.
        QVERIFY(::write(pipeFds[1], "x", 1) == 1);
    } else if (way == QLatin1String("wake")) {
        // No byte is written for a wake, so the test marks the change pending itself before
        // calling the window's wake.
        pending = true;
        // The window must have handed the fake a wake callback by now.
        QVERIFY(seen->wake);
        seen->wake();
        // A wake refills within the call, with no event-loop turn needed.
        QCOMPARE(itemsOf(*box), (QStringList{"/dev/ttyUSB0", "/dev/ttyACM0"})); // at once
    }
    // The rescan reads the list once a second (the wait allows for a loaded
    // machine: nothing but the rescan changes the list here).
    QTRY_COMPARE_WITH_TIMEOUT(itemsOf(*box), (QStringList{"/dev/ttyUSB0", "/dev/ttyACM0"}),
                              cPortRescanMs * 10);
    // Closes the list the refill may have opened.
    box->hidePopup();
    // The window and its watcher go before the pipe is closed, so readEnd is still open while they
    // exist.
    w.reset();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TARVEK2_UI_TEST_MAIN(TestPortBox)
#include "test_port_box.moc"
