// results.csv: fields a spreadsheet reads back as they were, the header once
// in a new file, and a line that does not fit on the disk left out whole.
#include "csv_reader.h"
#include "images/uFWCatalog.h"
#include "station/lineAppend.h"
#include "station/resultsCsv.h"
#include "temp_folder.h"
#include "text_files.h"
#ifdef __linux__
#include "small_tmpfs_linux.h"
#endif

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ResultsCsv, FieldsReadBackAsTheyWere) {
    for (const std::string text :
         {"", "plain", "Tarvek2 V2.08, A10e WLAN UART, BL3.0", "say \"hi\"", "two\r\nlines",
          " padded ", "COM5", "/dev/serial/by-id/usb-x_y-if00-port0", "Grüße"}) {
        const TCsvText csv = readCsv(csvField(text) + "," + csvField(text) + "\r\n");
        ASSERT_EQ(csv.records.size(), 1u) << text;
        EXPECT_EQ(csv.records[0], (std::vector<std::string>{text, text}));
        EXPECT_EQ(csv.badEnds, 0);
    }
    EXPECT_EQ(csvField("plain"), "plain"); // quoted only where needed
}

TEST(ResultsCsv, ALineHasEveryColumnOfTheHeader) {
    TResultsRow row;
    row.time = "2026-12-10T14:27:41.312+01:00";
    row.port = "/dev/ttyUSB0";
    row.classBefore = "Tarvek2";
    row.versionBefore = "V2.07";
    row.image = "Tarvek2 V2.08, A10e WLAN UART, BL3.0";
    row.result = "FAIL";
    row.exitCode = 11;
    row.recordsWritten = 1482;
    row.recordsTotal = 2365;
    row.durationMs = 431'600;
    const TCsvText csv = readCsv(resultsCsvHeader() + resultsCsvLine(row));
    EXPECT_EQ(csv.badEnds, 0);
    ASSERT_EQ(csv.records.size(), 2u);
    EXPECT_EQ(csv.records[0],
              (std::vector<std::string>{"time", "port", "class_before", "version_before",
                                        "class_after", "version_after", "image", "result", "exit",
                                        "records_written", "records_total", "duration_s"}));
    EXPECT_EQ(csv.records[1],
              (std::vector<std::string>{row.time, row.port, "Tarvek2", "V2.07", "", "", row.image,
                                        "FAIL", "11", "1482", "2365", "432"}));
}

TEST(LineAppend, TheHeaderComesOnceAtTheTopOfANewOrEmptyFile) {
    TTempFolder dir{"tarvek2-csv"};
    const auto file = dir.path() / "results.csv";
    EXPECT_EQ(appendWhole(file.string(), "h\r\n", "a\r\n"), 0);
    EXPECT_EQ(appendWhole(file.string(), "h\r\n", "b\r\n"), 0);
    EXPECT_EQ(readFile(file), "h\r\na\r\nb\r\n");
    // A file left empty (made by another program, say) gets it too.
    ASSERT_TRUE(writeFile(file, ""));
    EXPECT_EQ(appendWhole(file.string(), "h\r\n", "c\r\n"), 0);
    EXPECT_EQ(readFile(file), "h\r\nc\r\n");
    // A file that cannot be written: the cause, nothing made.
    EXPECT_NE(appendWhole((dir.path() / "no" / "such" / "folder.csv").string(), "h", "x"), 0);
}

#ifdef __linux__
// A disk that takes only part of a line: the error, and the part taken back,
// so the file still holds whole lines only.
TEST(LineAppend, ALineThatDoesNotFitIsLeftOutWhole) {
    TSmallTmpfs disk("64k");
    ASSERT_TRUE(disk.mounted()) << disk.whyNot();
    const auto file = disk.path() / "results.csv";
    ASSERT_EQ(appendWhole(file.string(), "h\r\n", "first\r\n"), 0);
    ASSERT_TRUE(disk.fill());
    // The file's page has room for part of the line, no more.
    const std::string line = std::string(6000, 'x') + "\r\n";
    EXPECT_EQ(appendWhole(file.string(), "h\r\n", line), ENOSPC);
    EXPECT_EQ(readFile(file), "h\r\nfirst\r\n");
}
#endif

} // namespace
