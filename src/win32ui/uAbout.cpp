/*
 * Gives the about lines as window text, or in a modal box.
 */
#include "win32ui/uAbout.h"

#include "desktop/uAboutText.h"
#include "win32ui/uDesign.h"
#include "win32ui/uMessageBox.h"

std::wstring aboutText() {
    return shownText(aboutLines());
}

void showAbout(HWND owner) {
    runMessageBox(owner, cAboutBox, aboutLines());
}
