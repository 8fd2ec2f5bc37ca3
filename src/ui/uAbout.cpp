/*
 * Builds the About text with the running Qt version and shows it in the shared message box.
 */
#include "ui/uAbout.h"

#include "desktop/uPlatformExtras.h"
#include "ui/uMessageBox.h"

#include <QtGlobal>

QString aboutText() {
    return QString::fromStdString(aboutTextWithQt(qVersion()));
}

void showAbout(QWidget* parent) {
    runMessageBox(parent, cAboutBox, aboutText());
}
