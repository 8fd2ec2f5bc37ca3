// The station window against simulated loggers on pseudo-terminals: three
// loggers plugged in one after another (one slow, one whose line is cut,
// one quick), a row each with its result, the tally with the place of
// results.csv, "Cancel all" only while a row runs, a row's report, and
// closing while a row runs: asked, every row cancelled, every port closed.
#include "TSimulatedLogger.h"
#include "controller/uUpdateController.h"
#include "desktop/uDesktopTexts.h"
#include "desktop/uStationDesign.h"
#include "desktop/uStationView.h"
#include "temp_folder.h"
#include "ui/uStation.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

// The ports the window finds present: the test plugs and pulls them.
struct TPlugged {
    std::mutex lock;
    std::vector<std::string> ports;
    void plug(const std::string& port) {
        std::lock_guard<std::mutex> l(lock);
        ports.push_back(port);
    }
    std::vector<std::string> list() {
        std::lock_guard<std::mutex> l(lock);
        return ports;
    }
};

std::unique_ptr<TSimulatedLogger> startSim(TSimConfig config = {}) {
    auto sim = std::make_unique<TSimulatedLogger>(config);
    if (!sim->start()) qFatal("simulator: %s", sim->lastError().c_str());
    return sim;
}

QString cell(const QTreeWidget* list, int row, int column) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    return item ? item->text(column) : QString();
}

// The result word a row's result cell begins with once it ended; empty
// while it runs (the cell then shows the run's status).
QString word(const QTreeWidget* list, int row) {
    const QString first = cell(list, row, cColResult).section(QLatin1Char(' '), 0, 0);
    const QStringList words{QStringLiteral("PASS"), QStringLiteral("FAIL"),
                            QStringLiteral("CANCELLED")};
    return words.contains(first) ? first : QString();
}

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

class TestStation : public QObject {
    Q_OBJECT
  private slots:
    void threeLoggersOneAfterAnother();
    void closingWhileARowRunsCancelsEveryRow();

  private:
    std::unique_ptr<TfrmStation> makeStation(TPlugged& plugged, const TTempFolder& folder) {
        TStationWindowSetup setup;
        setup.desk = stationDeskSetup({"tarvek2-update", "station:+", "ports:/dev/pts/*"});
        setup.desk.folder = folder.path().string();
        setup.desk.listPorts = [&plugged] { return plugged.list(); };
        auto w = std::make_unique<TfrmStation>(std::move(setup));
        questions.clear();
        w->confirmSeam = [this](const QString& text) {
            questions << text;
            return answer;
        };
        return w;
    }

    QStringList questions;
    bool answer = false;
};

void TestStation::threeLoggersOneAfterAnother() {
    TTempFolder folder{"tarvek2-station-window"};
    TPlugged plugged;
    // The slow logger answers at the pace of a fast line: its row still runs
    // while the other two come and end.
    TSimConfig slowConfig;
    slowConfig.baud = 115200;
    auto slow = startSim(slowConfig);
    TSimConfig cutConfig;
    cutConfig.cutAt = 40;
    auto cut = startSim(cutConfig);
    auto quick = startSim();

    auto w = makeStation(plugged, folder);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTreeWidget* list = w->rowList();
    auto* cancelAll = w->findChild<QPushButton*>(QStringLiteral("btnCancelAll"));
    auto* exitButton = w->findChild<QPushButton*>(QStringLiteral("btnExit"));
    auto* tally = w->findChild<QLabel*>(QStringLiteral("lblTally"));
    auto* watching = w->findChild<QLabel*>(QStringLiteral("lblWatching"));
    QVERIFY(list && cancelAll && exitButton && tally && watching);

    // Before a logger: the design's columns and texts, nothing to cancel.
    QCOMPARE(w->windowTitle(), QStringLiteral("Tarvek2 Station"));
    QCOMPARE(list->columnCount(), static_cast<int>(std::size(cStationColumnTexts)));
    for (int c = 0; c < list->columnCount(); ++c)
        QCOMPARE(list->headerItem()->text(c),
                 QString::fromStdString(desktopString(cStationColumnTexts[c])));
    QCOMPARE(watching->text(), QStringLiteral("Watching: /dev/pts/*"));
    QCOMPARE(cancelAll->text(), QStringLiteral("Cancel all"));
    QCOMPARE(exitButton->text(), QStringLiteral("Exit"));
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(!cancelAll->isEnabled());
    QVERIFY(exitButton->isEnabled());

    const QString slowPort = QString::fromStdString(slow->portPath());
    plugged.plug(slow->portPath());
    QTRY_VERIFY_WITH_TIMEOUT(list->topLevelItemCount() == 1 && w->desk().rows()[0].progress > 0,
                             60000);
    QCOMPARE(cell(list, 0, cColPort), slowPort);
    // A cell that its column cuts off has its whole text as its tip.
    QCOMPARE(list->topLevelItem(0)->toolTip(cColPort), slowPort);
    QVERIFY(cancelAll->isEnabled());
    QTRY_VERIFY(cell(list, 0, cColLogger).startsWith(QStringLiteral("Tarvek2 ")));
    QVERIFY(!cell(list, 0, cColImage).isEmpty());

    // "Exit" while it runs asks; "No" keeps the window and the run.
    answer = false;
    exitButton->click();
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0], QString::fromStdString(plainLines(cAskCloseBusy)));
    QVERIFY(w->isVisible());
    QVERIFY2(word(list, 0).isEmpty(), qPrintable(cell(list, 0, cColResult)));

    plugged.plug(cut->portPath());
    QTRY_VERIFY_WITH_TIMEOUT(list->topLevelItemCount() == 2, 60000);
    plugged.plug(quick->portPath());
    QTRY_VERIFY_WITH_TIMEOUT(list->topLevelItemCount() == 3, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!word(list, 1).isEmpty() && !word(list, 2).isEmpty(), 120000);
    // Three rows: one PASS, one FAIL, one still running.
    QCOMPARE(word(list, 1), QStringLiteral("FAIL"));
    QCOMPARE(word(list, 2), QStringLiteral("PASS"));
    QVERIFY2(word(list, 0).isEmpty(), qPrintable(cell(list, 0, cColResult)));
    QVERIFY(tally->text().startsWith(QStringLiteral("1 PASS, 1 FAIL, 0 CANCELLED in ")));
    QVERIFY(cancelAll->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(!word(list, 0).isEmpty(), 180000);
    QCOMPARE(word(list, 0), QStringLiteral("PASS"));
    QCOMPARE(cell(list, 0, cColResult),
             QStringLiteral("PASS  Update Tarvek2 V2.08 succesfully completed."));
    for (const int row : {0, 2}) {
        auto* bar =
            qobject_cast<QProgressBar*>(list->itemWidget(list->topLevelItem(row), cColProgress));
        QVERIFY(bar);
        QCOMPARE(bar->value(), 100);
        QCOMPARE(cell(list, row, cColTimeLeft), QString());
    }
    QVERIFY(tally->text().startsWith(QStringLiteral("2 PASS, 1 FAIL, 0 CANCELLED in ")));
    const std::string csv = (folder.path() / "results.csv").string();
    QVERIFY2(tally->text().endsWith(QString::fromStdString(csv)), qPrintable(tally->text()));
    QCOMPARE(QString::fromStdString(fileText(csv)).count(QStringLiteral("\r\n")), 4);
    QTRY_VERIFY(!cancelAll->isEnabled());

    // A row opens its logger's report: the cut one's, named by its port.
    QString title, text;
    w->runDialog = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        if (auto* memo = dialog.findChild<QPlainTextEdit*>()) text = memo->toPlainText();
    };
    emit list->itemActivated(list->topLevelItem(1), 0);
    QCOMPARE(title, QStringLiteral("Report - ") + QString::fromStdString(cut->portPath()));
    QVERIFY2(text.contains(QStringLiteral("Start at serial port")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Update Tarvek2 V2.08")), qPrintable(text));

    // Idle: "Exit" closes without a question.
    exitButton->click();
    QCOMPARE(questions.size(), 1);
    QTRY_VERIFY(!w->isVisible());
}

void TestStation::closingWhileARowRunsCancelsEveryRow() {
    TTempFolder folder{"tarvek2-station-closing"};
    TPlugged plugged;
    TSimConfig config;
    config.baud = 115200;
    auto sim = startSim(config);
    auto w = makeStation(plugged, folder);
    w->show();
    plugged.plug(sim->portPath());
    QTRY_VERIFY_WITH_TIMEOUT(w->desk().rows().size() == 1 && w->desk().rows()[0].progress > 0,
                             60000);
    answer = true;
    QVERIFY(!w->close() || !w->isVisible());
    QCOMPARE(questions.size(), 1);
    // The window went only after the run ended and its port was closed.
    QVERIFY(!w->desk().busy());
    QCOMPARE(QString::fromStdString(w->desk().rows()[0].word), QStringLiteral("CANCELLED"));
    std::vector<std::filesystem::path> logs;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        if (e.path().extension() == ".log") logs.push_back(e.path());
    QCOMPARE(logs.size(), std::size_t{1});
    const QStringList lines =
        QString::fromStdString(fileText(logs[0])).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    QVERIFY2(lines[lines.size() - 2].startsWith(QStringLiteral("CANCELLED: ")),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestStation)
#include "test_station.moc"
