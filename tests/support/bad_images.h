// Image files that must never reach a logger, one fault each: the file's
// text, the fault the check finds, the line of the file it names, a piece of
// the reason it gives, and the exit status of "update --file".  Each header
// fits the simulated logger's default identity (class 0x6621, platform 21,
// print 38, bootloader 3), so the check alone stands between the file and a
// logger; the class 91681 fits too, by its low 16 bits.
#pragma once

#include "images/uConvert1V0.h"
#include "images/uImageCheck.h"

#include <cstdint>
#include <string>
#include <vector>

struct TBadImage {
    const char* what;
    std::string text;
    TImageFaultKind fault;
    int line; // of the file, from 1
    std::string says;
    int exit;
};

inline std::string badImageHeader(const std::string& bootloader = "3",
                                  const std::string& cls = "26145",
                                  const std::string& date = "01.02.2024 10:00:00") {
    return "bootloader=" + bootloader + "\nbootloader version=0\nclass=" + cls +
           "\nversionH=2\nversionL=9\nplatform=21\nprint=38\ndate=" + date + "\n";
}

// A full data record of block with every byte fill.
inline std::string badImageRecord(std::uint16_t block, std::uint8_t fill) {
    return makeRecord(block, 0x00, std::vector<std::uint8_t>(64, fill)) + "\n";
}

// The records of a good image after the header (file lines 9 to 12).
inline std::string goodImageRecords() {
    return badImageRecord(0x0200, 0x11) + badImageRecord(0x0201, 0x22) +
           badImageRecord(0x03DF, 0x33) + ":00000001FF\n";
}

inline std::vector<TBadImage> badImages() {
    using K = TImageFaultKind;
    const std::string h = badImageHeader();
    const std::string a = badImageRecord(0x0200, 0x11), b = badImageRecord(0x0201, 0x22);
    const std::string vt = badImageRecord(0x03DF, 0x33), end = ":00000001FF\n";
    const std::string shortRecord = makeRecord(0x0200, 0x00, {1, 2, 3, 4}) + "\n";
    return {
        {"no data record to write", h + shortRecord + end, K::noDataRecord, 10,
         "no data record to write", 42},
        {"no vector-table record", h + a + b + badImageRecord(0x0202, 0x44) + end, K::noVectorTable,
         12, "no vector-table record", 42},
        {"a second vector-table record, all zero", h + vt + a + badImageRecord(0x03DF, 0x00) + end,
         K::secondVectorTable, 11, "second vector-table record (block 0x03DF; ", 43},
        {"a block twice", h + a + b + badImageRecord(0x0200, 0x55) + vt + end, K::blockTwice, 11,
         "writes block 0x0200 a second time (first at line 9 of the file)", 43},
        {"data records after an end line in the middle", h + a + vt + end + b + end,
         K::dataAfterEndLine, 12, "after the end line \":00000001FF\" at line 11", 42},
        {"a class above 0xFFFF", badImageHeader("3", "91681") + goodImageRecords(), K::headerValue,
         3, "\"class=91681\": the number 91681 is outside", 43},
        {"a bootloader that is not a plain number",
         badImageHeader(std::string("3\0", 2)) + goodImageRecords(), K::headerValue, 1,
         "\"bootloader=3\\x00\": the bootloader generation must be 2 or 3", 43},
        {"a date with a terminal escape",
         badImageHeader("3", "26145", "\x1b[2J") + goodImageRecords(), K::headerValue, 8,
         "\"date=\\x1b[2J\": the value has control characters", 43},
        {"a record that does not convert", h + a + ":40020100ZZ\n" + vt + end, K::badRecord, 10,
         "is not a record the logger takes", 43},
        {"no end line", h + a + vt, K::noEndLine, 10, "is not the end line", 42},
    };
}
