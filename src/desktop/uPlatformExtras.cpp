/*
 * Appends a blank line and "Qt " with the running version to the shared About lines.
 */
#include "desktop/uPlatformExtras.h"

#include "desktop/uAboutText.h"

std::string aboutTextWithQt(const std::string& qtVersion) {
    return aboutLines() + "\n\n" + desktopText(TTextId::qtVersion) + qtVersion;
}
