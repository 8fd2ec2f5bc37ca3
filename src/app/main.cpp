// tarvek2-update: the desktop program that writes firmware into a Tarvek2
// logger.  The main window reads the internal-mode switch and the options
// when it is created; the companion windows follow, hidden.  With the
// argument "station:+" the station window opens instead: loggers are
// updated as they are plugged in ("ports:PATTERN" names the ports watched).
#include "controller/uProgramOptions.h"
#include "ui/uInitForms.h"
#include "ui/uMain.h"
#include "ui/uStation.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvek2-update"));

    std::vector<std::string> args;
    for (const QString& a : QApplication::arguments())
        args.push_back(a.toStdString());
    if (readOptionRequest(args).station) {
        TfrmStation frmStation{TStationWindowSetup{.desk = stationDeskSetup(args)}};
        frmStation.show();
        return app.exec();
    }

    // Sessions are created through CommThreadClass, the Tarvek2 update.
    TfrmMain frmMain{TMainSetup{}};
    initForms(frmMain);
    frmMain.show();
    return app.exec();
}
