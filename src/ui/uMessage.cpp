/*
 * Implements the message window. showMsg turns the message into its display form, measures how
 * tall the text box must be to show it wrapped, places the dialog over the given main-window
 * rectangle through messageLayout, and then fills it and runs it modally, or hands it to the test
 * seam. The height is measured by laying out each paragraph with QTextLayout in the box's font at
 * the box's inner width. place calls messageLayout twice: first with height 0 to learn the box
 * width, then with the measured height.
 */
#include "ui/uMessage.h"

#include "desktop/uMessageDesign.h"
#include "ui/uConfirm.h"
#include "ui/uDesign.h"
#include "ui/uFrame.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

TfrmMessage::TfrmMessage(QWidget* mainWindow)
    : QDialog(mainWindow, frameFlags(cMessageWindow.frame)) {
    FControls.createDialog(cMessageWindow, *this);
    Memo1 = FControls.get<QPlainTextEdit>(cIdMemo);
    Button1 = FControls.get<QPushButton>(cIdOk);

    // Only showMsg sets its size, from the main window and the text.
    place(QRect(0, 0,
                frameExtraOf(*this).width() + du(cMessageWindow.client.width) +
                    2 * cQtScale.px(cMessageWindow.inset),
                0));
}

int TfrmMessage::textBoxHeightFor(const QString& text, int textBoxWidth) const {
    // The text laid out line by line as the text box lays it out: its font,
    // wrapped at the width inside its frame and its document's margin.
    const int frame = Memo1->frameWidth();
    const qreal margin = Memo1->document()->documentMargin();
    // Kept at least 1, so a very narrow box still lays out.
    const qreal width = std::max<qreal>(textBoxWidth - 2 * frame - 2 * margin, 1);
    QTextOption option;
    // Words longer than a line break anywhere, so no line is wider than the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal height = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, Memo1->font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
    }
    // Rounded up, so fractional line heights are not lost; for example two lines of 16.5 with
    // margin 4 and frame 1 give ceil(33 + 8) + 2 = 43.
    return static_cast<int>(std::ceil(height + 2 * margin)) + 2 * frame;
}

void TfrmMessage::place(const QRect& covered, const QString& text) {
    const TSize frame = tSize(frameExtraOf(*this));
    const int boxWidth = messageLayout(tRect(covered), frame, 0, cQtScale).textBox.width;
    // An empty text is not measured; the box then has height 0.
    const int boxHeight = text.isEmpty() ? 0 : textBoxHeightFor(text, boxWidth);
    const TMessageLayout l = messageLayout(tRect(covered), frame, boxHeight, cQtScale);
    move(l.outer.left, l.outer.top);
    setClientSize(*this, cMessageWindow.frame,
                  QSize(l.outer.width - frame.width, l.outer.height - frame.height));
    Memo1->setGeometry(qRect(l.textBox));
    Button1->setGeometry(qRect(l.button));
}

void TfrmMessage::showMsg(const QString& sMsg, int x, int y, int w, int h) {
    // The display text is used both for measuring and for showing, so the height fits what is
    // shown; the seam gets the original sMsg.
    const QString shown = displayText(sMsg);
    place(QRect(x, y, w, h), shown);
    Memo1->clear();
    Memo1->setPlainText(shown);
    Button1->setFocus();

    // The seam returns after placing and filling, without exec.
    if (onShowMsg) {
        onShowMsg(sMsg);
        return;
    }
    exec();
}

QString TfrmMessage::text() const {
    return Memo1->toPlainText();
}
