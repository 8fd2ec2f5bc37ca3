// How an image's version, bootloader and name are written, once for every
// output: the report, the overview of the images, the tables and the JSON of
// tarvek2-cli.
#pragma once

#include "images/uFWVersions.h"

#include <string>

// A firmware version, the minor part in two digits: "2.08".
std::string versionNumber(int major, int minor);

// An image's firmware version: "V2.08".
std::string imageVersion(const TBl3FileHeader& header);

// An image's bootloader generation and version: "3.0".
std::string bootloaderVersion(const TBl3FileHeader& header);

// A code and its name in the tables: "26145 [Tarvek2]", "4660 [?]".
std::string codeWithName(long code, const std::string& name);

// An image named with the texts given for its class and print: "Tarvek2
// V2.08, A10e WLAN UART, BL3.0".  Each output chooses how it shows a code
// without a name.
std::string imageNameWith(const std::string& classText, const TBl3FileHeader& header,
                          const std::string& printText);
