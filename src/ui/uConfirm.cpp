/*
 * Shows text through plainLines() in the confirm box; only answer 0 counts as confirmed.
 */
#include "ui/uConfirm.h"

#include "desktop/uDesktopTexts.h"
#include "ui/uMessageBox.h"

QString displayText(const QString& text) {
    return QString::fromStdString(plainLines(text.toStdString()));
}

bool askConfirm(QWidget* parent, const QString& text) {
    return runMessageBox(parent, cConfirmBox, displayText(text)) == 0;
}
