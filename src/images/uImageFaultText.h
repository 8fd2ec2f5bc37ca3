// Where and why the check refuses an image, in words for a person, with the
// numbers of the file's lines where the image came from a file: the same
// text for "check", "update --file" and the desktop programs' "File".
#pragma once

#include "images/uImage.h"

#include <string>

// "line 12 of the file, record index 3" (the index is the one the update's
// report names); "record index 3" for an image that is not a file's.
std::string imageLinePlace(const TImage& image, int index);

// Why the check refuses the image, as one sentence without its full stop;
// empty when the image passes.
std::string imageFaultText(const TImage& image);
