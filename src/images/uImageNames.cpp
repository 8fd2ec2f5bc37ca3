/*
 * Formats an image header's version, bootloader and full name as strings shared by every output.
 */
#include "images/uImageNames.h"

#include <cstdio>

std::string versionNumber(int major, int minor) {
    char text[32];
    // %.2d pads the minor part to at least two digits: 2 and 8 give "2.08", 2 and 123 give
    // "2.123".
    std::snprintf(text, sizeof text, "%d.%.2d", major, minor);
    return text;
}

std::string imageVersion(const TBl3FileHeader& h) {
    return "V" + versionNumber(h.vorn_verH, h.vorn_verL);
}

std::string bootloaderVersion(const TBl3FileHeader& h) {
    return std::to_string(h.vorn_bl) + "." + std::to_string(h.vorn_bl_ver);
}

std::string codeWithName(long code, const std::string& name) {
    return std::to_string(code) + " [" + name + "]";
}

std::string imageNameWith(const std::string& classText, const TBl3FileHeader& h,
                          const std::string& printText) {
    return classText + " " + imageVersion(h) + ", " + printText + ", BL" + bootloaderVersion(h);
}
