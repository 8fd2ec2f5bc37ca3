// The text of "About" (desktop/uMessageBoxDesign.h): product, version (with
// the commit it was built from) and maker, one to a line.  The Qt program
// adds a paragraph of its own (desktop/uPlatformExtras.h).
#pragma once

#include <string>

std::string aboutLines();
