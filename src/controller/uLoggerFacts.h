// What a run learnt of its logger and of the image chosen for it, as facts
// for every front end: the summary table, the live lines and the JSON result
// read these instead of the texts the report shows.
#pragma once

#include "images/uFWVersions.h"
#include "session/uNotify.h"

#include <cstdint>
#include <string>

// A code the logger did not tell (yet).
inline constexpr std::uint16_t cCodeNotTold = 0xFFFF;

// The logger as it told of itself; cCodeNotTold (codes) or -1 (numbers)
// where it did not (yet).
struct TLoggerIdentity {
    std::uint16_t firstClass = cCodeNotTold;  // the class it answered with first
    std::uint16_t updateClass = cCodeNotTold; // the class the update is for (bootloader)
    // Versions as major << 8 | minor: the one told with the first class,
    // and the last one told (the bootloader's once the logger switched).
    std::int32_t firstVersion = -1;
    std::int32_t version = -1;
    std::uint16_t platform = cCodeNotTold;
    std::uint16_t print = cCodeNotTold;
    std::int32_t info = -1;
    std::int32_t updateInfo = -1;
    // The logger told its print (a print of 0xFFFF is then a code without a
    // name).
    bool printTold = false;

    // The class that names the logger: the one the update is for where the
    // logger told it, else the one it answered with first (a logger met in
    // its bootloader answers with the bootloader's class first).
    std::uint16_t loggerClass() const {
        return updateClass != cCodeNotTold ? updateClass : firstClass;
    }
    // The version of the firmware the logger ran before the update: the one
    // told with its first class; -1 where it told none, also where it was
    // met in its bootloader (whose version it then told).
    std::int32_t versionBefore() const;
    bool operator==(const TLoggerIdentity&) const = default;
};

// Takes in what n tells of the logger; false when it tells nothing.  The
// first class answered is kept for the whole run.
bool takeIdentity(TLoggerIdentity& identity, const TNotification& n);

// Device codes as every output names them, one way, the way the report
// names a class ("Class 26145 [Tarvek2]"): the code's number, then its name
// in the tables in brackets, "?" where they have none ("4660 [?]").
std::string codeWithName(std::uint16_t code, const std::string& name);
// A logger's class, platform and print so: "26145 [Tarvek2]", "26146 [Logger
// 6622]", "21 [F5438 WD2]", "4660 [?]".  The tables and notes show these.
std::string classText(std::uint16_t code, std::uint16_t print);
std::string platformText(std::uint16_t code);
std::string printText(std::uint16_t code);
// In a name for a person a code goes by its name alone where it has one,
// else as codeWithName() shows it: "Tarvek2", "4660 [?]".
std::string codeText(std::uint16_t code, const std::string& name);

// "Tarvek2 A10e WLAN UART" once the logger told its print; empty before.  A
// code without a name shows as codeText() shows it ("Tarvekx 65535 [?]").
std::string loggerName(const TLoggerIdentity& identity);

// An image as imageName() names it ("Tarvek2 V2.08, A10e WLAN UART, BL3.0"),
// codes without a name as codeText() shows them: "4660 [?] V2.08, 99 [?],
// BL3.0" where imageName() says "? V2.08, ?, BL3.0".
std::string imageText(const TBl3FileHeader& header);

// The version word of an image's header (major << 8 | minor), as a logger
// reports its version; -1 for a version no logger can report.
std::int32_t imageVersionWord(const TBl3FileHeader& header);

// A version word as an image's version is shown: "V2.07".
std::string versionWordText(std::int32_t word);

// The image chosen for the logger: its catalog slot (0 the file slot, 1 and
// up the built-in images, -1 none yet) and its header.
struct TChosenImage {
    int slot = -1;
    TBl3FileHeader header;
    // The records it writes, the vector table's included: the count the
    // session announces when it begins to write it.
    int records = 0;

    bool chosen() const { return slot >= 0; }
    bool operator==(const TChosenImage&) const = default;
};
