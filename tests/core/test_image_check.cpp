// The whole-image check that runs before anything is written: the built-in
// images pass with their known layout, broken copies fail at the line where
// the update session would stop, and header values must be what they say.
#include "images/uConvert1V0.h"
#include "images/uFWCatalog.h"
#include "images/uImageCheck.h"
#include "images/uImageFile.h"
#include "images/uShownText.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string cEnd = ":00000001FF";

TCheckedImage checkedLines(const std::vector<std::string>& lines) {
    return checkImageLines(std::vector<std::string_view>(lines.begin(), lines.end()));
}

TImageCheckResult checkLines(const std::vector<std::string>& lines) {
    return summarizeCheck(checkedLines(lines));
}

std::vector<std::string> builtInLines(int iFW) {
    TFWCatalog catalog;
    catalog.iSelectedFW = iFW;
    std::vector<std::string> lines(static_cast<std::size_t>(catalog.getLastLine() + 1));
    for (std::size_t i = 0; i < lines.size(); ++i)
        catalog.getLine(static_cast<int>(i), lines[i]);
    return lines;
}

std::vector<std::pair<int, int>> runs(const std::vector<TBlockRange>& blocks) {
    std::vector<std::pair<int, int>> r;
    for (const auto& b : blocks)
        r.emplace_back(b.first, b.last);
    return r;
}

} // namespace

TEST(ImageCheck, BuiltInImagesPass) {
    struct Case {
        int iFW;
        int lastLine;
        std::uint16_t lastOfLongRun;
    };
    for (const Case c : {Case{1, 2365, 0x0A5F}, Case{2, 2364, 0x0A5E}}) {
        SCOPED_TRACE("slot " + std::to_string(c.iFW));
        const auto r = summarizeCheck(TFWCatalog().getFWImage(c.iFW)->checked());
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.endLineOk);
        EXPECT_EQ(r.lastLine, c.lastLine);
        EXPECT_EQ(r.dataRecords, c.lastLine);
        EXPECT_EQ(r.skippedRecords, 0);
        EXPECT_TRUE(r.hasVectorTable);
        EXPECT_EQ(r.badLine, -1);
        EXPECT_EQ(r.badReason, "");
        const std::vector<std::pair<int, int>> blocks = {
            {0x0200, 0x0200}, {0x0208, 0x0361},          {0x03D8, 0x03D8},
            {0x03DF, 0x03DF}, {0x0400, c.lastOfLongRun}, {0x0C00, 0x0D7F}};
        EXPECT_EQ(runs(r.blocks), blocks);
    }
}

// Broken copies of the print-47 image, one fault each: where the check stops
// and whether the end line is still seen.
TEST(ImageCheck, BrokenCopies) {
    const auto good = builtInLines(2);
    const int n = static_cast<int>(good.size()) - 1; // index of the end line

    auto lowerCase = good;
    lowerCase[5][lowerCase[5].find_first_of("ABCDEF", 1)] += 'a' - 'A';
    auto wrongChecksum = good;
    wrongChecksum[100].back() = wrongChecksum[100].back() == '0' ? '1' : '0';
    auto blankBeforeEnd = good;
    blankBeforeEnd.insert(blankBeforeEnd.end() - 1, "");
    auto blankAfterEnd = good;
    blankAfterEnd.push_back("");
    auto noEndLine = good;
    noEndLine.pop_back();
    auto lowerEndLine = good;
    lowerEndLine.back() = ":00000001ff";
    auto truncatedLine = good;
    truncatedLine[348].pop_back();
    auto crLeftOver = good;
    crLeftOver[0] += "\r";

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool endLineOk;
        int badLine;
    };
    const std::vector<Case> cases = {
        {"lower-case hex digit", lowerCase, true, 5},
        {"wrong checksum", wrongChecksum, true, 100},
        {"blank line before the end line", blankBeforeEnd, true, n},
        {"blank line after the end line", blankAfterEnd, false, -1},
        {"missing end line", noEndLine, false, -1},
        {"lower-case end line", lowerEndLine, false, -1},
        {"line one character short", truncatedLine, true, 348},
        {"carriage return left at a line end", crLeftOver, true, 0},
        {"only the end line", {cEnd}, false, -1},
        {"no lines", {}, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = checkLines(c.lines);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.endLineOk, c.endLineOk);
        EXPECT_EQ(r.badLine, c.badLine);
        EXPECT_EQ(r.badReason.empty(), c.badLine < 0);
    }
}

TEST(ImageCheck, WellFormedShortRecordsAreCountedButNotWritten) {
    const std::vector<std::string> lines = {
        ":0000000000", ":0100000520DA",
        // a full record of type 00 at block 0x03DF, built from the built-in line 348
        builtInLines(1)[348], cEnd};
    const auto r = checkLines(lines);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.dataRecords, 1);
    EXPECT_EQ(r.skippedRecords, 2);
    EXPECT_TRUE(r.hasVectorTable);
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_EQ(r.blocks[0].first, 0x03DF);
}

// The checked list the update session writes from: one step per data line in
// line order, the vector table held where it is met and written after all
// other lines (the later one where there are two), the list cut at the first
// bad line; and the fault that keeps an image from being written at all.
TEST(ImageCheck, CheckedListInWriteOrder) {
    using TKind = TWriteStep::TKind;
    auto full = [](std::uint16_t block, std::uint8_t fill = 0x11) {
        return makeRecord(block, 0x00, std::vector<std::uint8_t>(64, fill));
    };
    const std::string a = full(0x0200), b = full(0x0201);
    const std::string vt1 = full(0x03DF, 0x01), vt2 = full(0x03DF, 0x02);
    const std::string shortRecord = makeRecord(0x0300, 0x00, {1, 2, 3});
    const std::string otherType = makeRecord(0x0301, 0x02, std::vector<std::uint8_t>(64, 7));

    struct Step {
        TKind kind;
        int index;
        std::uint16_t block;
        int textFrom; // index of the line whose text the step carries; -1 none
        bool operator==(const Step&) const = default;
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<Step> steps;
        std::vector<std::uint16_t> writeOrder;
        TImageFaultKind fault;
        int badLine;
    };
    using K = TImageFaultKind;
    const std::vector<Case> cases = {
        {"vector table written after all other lines",
         {a, vt1, b, cEnd},
         {{TKind::write, 0, 0x0200, 0},
          {TKind::holdVectorTable, 1, 0x03DF, -1},
          {TKind::write, 2, 0x0201, 2},
          {TKind::writeVectorTable, 3, 0x03DF, 1}},
         {0x0200, 0x0201, 0x03DF},
         K::none,
         -1},
        {"the later of two vector tables is written, and the check refuses the image",
         {vt1, a, vt2, cEnd},
         {{TKind::holdVectorTable, 0, 0x03DF, -1},
          {TKind::write, 1, 0x0200, 1},
          {TKind::holdVectorTable, 2, 0x03DF, -1},
          {TKind::writeVectorTable, 3, 0x03DF, 2}},
         {0x0200, 0x03DF},
         K::secondVectorTable,
         -1},
        {"short and other-type records are passed over",
         {":0000000000", a, otherType, shortRecord, vt1, cEnd},
         {{TKind::passOver, 0, 0x0000, -1},
          {TKind::write, 1, 0x0200, 1},
          {TKind::passOver, 2, 0x0301, -1},
          {TKind::passOver, 3, 0x0300, -1},
          {TKind::holdVectorTable, 4, 0x03DF, -1},
          {TKind::writeVectorTable, 5, 0x03DF, 4}},
         {0x0200, 0x03DF},
         K::none,
         -1},
        {"no vector table",
         {a, b, cEnd},
         {{TKind::write, 0, 0x0200, 0}, {TKind::write, 1, 0x0201, 1}},
         {0x0200, 0x0201},
         K::noVectorTable,
         -1},
        {"no data record to write",
         {":0000000000", shortRecord, cEnd},
         {{TKind::passOver, 0, 0x0000, -1}, {TKind::passOver, 1, 0x0300, -1}},
         {},
         K::noDataRecord,
         -1},
        {"a block twice, the first fault in line order",
         {a, b, full(0x0200, 0x22), vt1, vt2, cEnd},
         {{TKind::write, 0, 0x0200, 0},
          {TKind::write, 1, 0x0201, 1},
          {TKind::write, 2, 0x0200, 2},
          {TKind::holdVectorTable, 3, 0x03DF, -1},
          {TKind::holdVectorTable, 4, 0x03DF, -1},
          {TKind::writeVectorTable, 5, 0x03DF, 4}},
         {0x0200, 0x0201, 0x0200, 0x03DF},
         K::blockTwice,
         -1},
        {"a data record after an end line in the middle",
         {a, vt1, cEnd, b, cEnd},
         {{TKind::write, 0, 0x0200, 0},
          {TKind::holdVectorTable, 1, 0x03DF, -1},
          {TKind::passOver, 2, 0x0000, -1},
          {TKind::write, 3, 0x0201, 3},
          {TKind::writeVectorTable, 4, 0x03DF, 1}},
         {0x0200, 0x0201, 0x03DF},
         K::dataAfterEndLine,
         -1},
        {"a bad line after the vector table cuts the list, nothing is held",
         {a, vt1, "", b, cEnd},
         {{TKind::write, 0, 0x0200, 0}, {TKind::holdVectorTable, 1, 0x03DF, -1}},
         {0x0200},
         K::badRecord,
         2},
        {"a bad first line leaves nothing to write", {"x", a, cEnd}, {}, {}, K::badRecord, 0},
        {"only the end line", {cEnd}, {}, {}, K::noEndLine, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TCheckedImage image = checkedLines(c.lines);
        std::vector<Step> steps;
        for (const TWriteStep& s : image.steps) {
            int from = -1;
            for (std::size_t i = 0; i < c.lines.size() && !s.line.empty(); ++i)
                if (c.lines[i] == s.line) from = static_cast<int>(i);
            steps.push_back({s.kind, s.index, s.block, from});
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(image.writeOrder(), c.writeOrder);
        EXPECT_EQ(image.fault.kind, c.fault);
        EXPECT_EQ(image.ok(), c.fault == K::none);
        EXPECT_EQ(image.badLine, c.badLine);
        EXPECT_EQ(image.lastLine, static_cast<int>(c.lines.size()) - 1);
    }
}

// The session writes the image's own bytes: every record it is to send is a
// view of the line the check converted, not a copy that could differ.
TEST(ImageCheck, TheRecordsToWriteAreTheCheckedLinesThemselves) {
    const TTempFolder dir("tarvek2-image-check");
    const auto path = dir / "image.txt";
    ASSERT_TRUE(writeFile(
        path, "bootloader=3\nbootloader version=0\nclass=26145\nversionH=2\n"
              "versionL=8\nplatform=21\nprint=38\ndate=x\n" +
                  makeRecord(0x0200, 0, std::vector<std::uint8_t>(64, 1)) + "\r\n" +
                  makeRecord(0x03DF, 0, std::vector<std::uint8_t>(64, 2)) + "\n" +
                  makeRecord(0x0201, 0, std::vector<std::uint8_t>(64, 3)) + "\n:00000001FF\n"));
    const TLoadedImage loaded = loadImage(path.string());
    ASSERT_TRUE(loaded.image);
    const TImage& image = *loaded.image;
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.fileLine(0), 9);
    EXPECT_EQ(image.fileLine(3), 12);
    int written = 0;
    for (const TWriteStep& s : image.checked().steps) {
        if (s.kind != TWriteStep::TKind::write && s.kind != TWriteStep::TKind::writeVectorTable)
            continue;
        const int from = s.kind == TWriteStep::TKind::write ? s.index : 1;
        const std::string_view line = image.lines()[static_cast<std::size_t>(from)];
        EXPECT_EQ(s.line.data(), line.data());
        EXPECT_EQ(s.line, line);
        EXPECT_EQ(s.line.size(), 139u) << "no carriage return";
        ++written;
    }
    EXPECT_EQ(written, 3);
}

// The header values an image carries must be what the header reader made of
// them: the reader keeps the low 16 bits of a number and makes 0xFFFF of a
// bootloader generation it does not know, so the check refuses such values,
// and text that would work a terminal.
TEST(ImageCheck, HeaderValuesOutsideTheirFieldsAreRefused) {
    struct Case {
        const char* what;
        int line; // header line changed, 1 to 8
        std::string value;
        int refusedAt; // 0: passes
    };
    const std::vector<Case> cases = {
        {"generation 2", 1, "2", 0},
        {"generation 3.0", 1, "3.0", 1},
        {"generation with a NUL", 1, std::string("3\0", 2), 1},
        {"generation missing", 1, "", 1},
        {"generation 4", 1, "4", 1},
        {"class 0xFFFF", 3, "$FFFF", 0},
        {"class 0x10000", 3, "65536", 3},
        {"class 91681", 3, "91681", 3},
        {"print -1", 7, "-1", 7},
        {"bootloader version 0", 2, "0", 0},
        {"date with an escape", 8, "\x1b[2J", 8},
        {"date with a DEL", 8, "a\x7f", 8},
        {"date with C1 CSI as UTF-8", 8,
         "\xC2\x9B"
         "2J",
         8},
        {"date with a C1 byte of its own", 8,
         "\x9B"
         "2J",
         8},
        {"date in UTF-8", 8, "M\xC3\xA4rz 2024 \xE2\x82\xAC", 0},
        {"date with a Latin-1 letter", 8, "M\xE4rz", 0},
        {"date empty", 8, "", 0},
    };
    const std::vector<std::string> good = headerLinesOf({0x6621, 2, 8, 21, 38, "x", 3, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = good;
        auto& line = lines[static_cast<std::size_t>(c.line - 1)];
        line = line.substr(0, line.find('=') + 1) + c.value;
        const TImageFault f =
            checkHeaderLines(std::vector<std::string_view>(lines.begin(), lines.end()));
        EXPECT_EQ(f.kind, c.refusedAt == 0 ? TImageFaultKind::none : TImageFaultKind::headerValue);
        EXPECT_EQ(f.headerLine, c.refusedAt);
        EXPECT_FALSE(hasControlChars(f.reason)) << f.reason;
    }
    // A file shorter than its header: the missing bootloader line is refused first.
    EXPECT_EQ(checkHeaderLines({}).headerLine, 1);
}
