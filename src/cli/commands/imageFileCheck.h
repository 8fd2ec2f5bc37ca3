// An image file read and checked once, as the update session would find it
// before it writes anything: "check" prints the verdict, and "update --file"
// refuses a bad file with it before any port is opened, so that a logger is
// never switched for an image that must not be written.  The same image
// then goes to every port.
#pragma once

#include "images/uImageFile.h"

#include <string>

// The exit status the session would end with: 0 good, 1 unreadable, and
// for an image the check refuses the session's reason (42 or 43).
int imageFileExitStatus(const TLoadedImage& file);

// Why the image must not be written, for the operator; empty when it may.
std::string imageFileFault(const TLoadedImage& file);
