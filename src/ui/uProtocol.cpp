/*
 * Implements the report window, a top-level widget holding one plain text box. The constructor
 * sizes it from cReportWindow and, when there is a main window, docks it below that window at the
 * width reportWidth gives. Add appends a time-stamped line and scrolls to the end, and closeEvent
 * refuses every close.
 */
#include "ui/uProtocol.h"

#include "desktop/uReportDesign.h"
#include "session/uNotifyTexts.h"
#include "ui/uDesign.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

TfrmProtocol::TfrmProtocol(QWidget* mainWindow)
    : QWidget(mainWindow, frameFlags(cReportWindow.frame)) {
    describeWindow(*this, cReportWindow);
    FControls.create(cReportWindow, this);
    Memo1 = FControls.get<QPlainTextEdit>(cIdMemo);
    const TSize& client = cReportWindow.client;
    setClientSize(*this, cReportWindow.frame, QSize(client.width, client.height));

    // Under the main window, as wide as it.
    if (mainWindow) {
        const TRect outer = tRect(mainWindow->frameGeometry());
        const TPoint place = reportDockPlace(outer);
        move(place.x, place.y);
        // The width comes from the main window; the height stays as the client size gave it.
        resize(reportWidth(outer), height());
    }
    Clear();
}

void TfrmProtocol::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FControls.layOut(cReportWindow, size());
}

void TfrmProtocol::Add(const QString& sLine, const std::tm& time) {
    Memo1->appendPlainText(QString::fromStdString(reportLine(time, sLine.toStdString())));
    Memo1->moveCursor(QTextCursor::End);
    Memo1->moveCursor(QTextCursor::StartOfLine);
    // Scrolled to the maximum, so the newest line is in view.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TfrmProtocol::Clear() {
    Memo1->clear();
}

QString TfrmProtocol::text() const {
    return Memo1->toPlainText();
}

QStringList TfrmProtocol::lines() const {
    const QString t = Memo1->toPlainText();
    // An empty text gives an empty list, not a list with one empty string.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

void TfrmProtocol::closeEvent(QCloseEvent* event) {
    // The log stays with the main window; only the program's end closes it.
    event->ignore();
}
