/*
 * Gives the exit status and the operator's text for a loaded image file; with no image, status 1
 * and the load's own text.
 */
#include "cli/commands/imageFileCheck.h"

#include "images/uImageFaultText.h"
#include "session/uImageFaultReason.h"

int imageFileExitStatus(const TLoadedImage& file) {
    if (!file.image) return 1;
    return imageFaultReason(file.image->checked().fault.kind);
}

std::string imageFileFault(const TLoadedImage& file) {
    if (!file.image) return file.load.text();
    return imageFaultText(*file.image);
}
