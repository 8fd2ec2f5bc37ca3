// The image catalog: the two built-in images, the file slot, the selection,
// and what the catalog delivers for slots, operations and lines it does not
// have.
#include "images/uConvert1V0.h"
#include "images/uFWCatalog.h"
#include "images/uImageFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The end line both built-in images finish with. The helpers and tests compare against it to tell
// the end line apart from data lines.
const std::string cEnd = ":00000001FF";

// Reads every line of slot iFW through accessFW with operation 2. A refused read is recorded as a
// test failure, but its line is still appended, so the vector always has getFWLastLine(iFW)+1
// entries.
std::vector<std::string> linesOf(const TFWCatalog& catalog, int iFW) {
    std::vector<std::string> lines;
    std::string line;
    int last = 0;
    TBl3FileHeader header{};
    // The bound uses <= because getFWLastLine gives the index of the last line, not a count. For
    // slot 1 it returns 2365, so 2366 lines are read.
    for (int i = 0; i <= catalog.getFWLastLine(iFW); ++i) {
        EXPECT_TRUE(catalog.accessFW(iFW, 2, i, line, last, header))
            << "slot " << iFW << " line " << i;
        lines.push_back(line);
    }
    return lines;
}

// Parses one hex line and returns its address field, which these tests treat as the block number.
// If parsing fails, the failure is recorded and address() is still returned.
std::uint16_t blockOf(const std::string& line) {
    TRecordConverter conv;
    conv.sHexLine = line;
    EXPECT_TRUE(conv.LineToRecord()) << line;
    return conv.address();
}

} // namespace

// The two headers differ only in the fifth field (38 against 47) and the timestamp. Slot 2 also
// ends one line earlier.
TEST(Catalog, BuiltInHeadersAndLastLines) {
    TFWCatalog catalog;
    EXPECT_EQ(TFWCatalog::getFWCount(), 2);
    EXPECT_EQ(catalog.getFWHeader(1),
              (TBl3FileHeader{0x6621, 2, 8, 21, 38, "01.12.2021 09:05:00", 3, 0}));
    EXPECT_EQ(catalog.getFWHeader(2),
              (TBl3FileHeader{0x6621, 2, 8, 21, 47, "01.12.2021 09:05:06", 3, 0}));
    EXPECT_EQ(catalog.getFWLastLine(1), 2365);
    EXPECT_EQ(catalog.getFWLastLine(2), 2364);
}

TEST(Catalog, BlocksAtTheKnownLines) {
    TFWCatalog catalog;
    for (int iFW : {1, 2}) {
        SCOPED_TRACE("slot " + std::to_string(iFW));
        catalog.iSelectedFW = iFW;
        // getLastLine follows iSelectedFW, so the selection is set first to make it match
        // getFWLastLine for the same slot.
        const int last = catalog.getLastLine();
        ASSERT_EQ(last, catalog.getFWLastLine(iFW));
        std::string line;
        ASSERT_TRUE(catalog.getLine(last, line));
        EXPECT_EQ(line, cEnd);
        ASSERT_TRUE(catalog.getLine(0, line));
        EXPECT_EQ(blockOf(line), 0x0200);
        ASSERT_TRUE(catalog.getLine(348, line));
        EXPECT_EQ(blockOf(line), 0x03DF) << "the vector table";
        ASSERT_TRUE(catalog.getLine(last - 1, line));
        EXPECT_EQ(blockOf(line), 0x0D7F);
    }
}

// Every data line is a full record of type 00, in ascending block order
// without repeats; only the last line is the end line.
TEST(Catalog, EveryBuiltInLineIsAFullDataRecord) {
    TFWCatalog catalog;
    for (int iFW : {1, 2}) {
        SCOPED_TRACE("slot " + std::to_string(iFW));
        const auto lines = linesOf(catalog, iFW);
        ASSERT_EQ(lines.back(), cEnd);
        int previous = -1;
        // The bound i + 1 < size stops before the final end line, which was already checked
        // against cEnd.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            TRecordConverter conv;
            conv.sHexLine = lines[i];
            ASSERT_TRUE(conv.LineToRecord()) << "line " << i << ": " << lines[i];
            ASSERT_EQ(conv.count(), 0x40) << "line " << i;
            ASSERT_EQ(conv.type(), 0x00) << "line " << i;
            // previous starts at -1 so any first address passes, including 0. The strict
            // comparison then rejects both repeats and descending blocks.
            ASSERT_GT(conv.address(), previous) << "line " << i;
            previous = conv.address();
        }
    }
}

// Blocks are unique per image, so removing 0x0A5F from slot 1's set and getting slot 2's set
// accounts for slot 2's one missing line (2364 against 2365).
TEST(Catalog, Print47LacksBlock0A5F) {
    TFWCatalog catalog;
    std::set<std::uint16_t> blocks38, blocks47;
    for (const auto& l : linesOf(catalog, 1))
        if (l != cEnd) blocks38.insert(blockOf(l));
    for (const auto& l : linesOf(catalog, 2))
        if (l != cEnd) blocks47.insert(blockOf(l));
    EXPECT_TRUE(blocks38.count(0x0A5F));
    EXPECT_FALSE(blocks47.count(0x0A5F));
    blocks38.erase(0x0A5F);
    EXPECT_EQ(blocks38, blocks47) << "otherwise the images cover the same blocks";
}

// Lines are matched by content anywhere in slot 2, not by position, so the end line always counts
// as shared. The thresholds only show the images are neither near-identical nor unrelated.
TEST(Catalog, TheTwoImagesShareManyLinesAndDifferInMany) {
    TFWCatalog catalog;
    const auto l38 = linesOf(catalog, 1);
    const auto l47 = linesOf(catalog, 2);
    const std::set<std::string> s47(l47.begin(), l47.end());
    int shared = 0, differ = 0;
    for (const auto& l : l38)
        (s47.count(l) ? shared : differ)++;
    EXPECT_GT(shared, 100);
    EXPECT_GT(differ, 100);
}

// The images built into the program are the files in firmware/.
TEST(Catalog, EmbeddedImagesEqualTheFirmwareFiles) {
    TFWCatalog catalog;
    const struct {
        int iFW;
        const char* file;
    } images[] = {{1, "Tarvek2_V2_08_PF21_PR38_BL3_0.txt"},
                  {2, "Tarvek2_V2_08_PF21_PR47_BL3_0.txt"}};
    for (const auto& image : images) {
        SCOPED_TRACE(image.file);
        TBl3FileHeader header{};
        std::vector<std::string> lines;
        // TARVEK2_FIRMWARE_DIR is a compile-time path. A failed load stops this image and prints
        // load.error.
        const auto load =
            loadImageFile(std::string(TARVEK2_FIRMWARE_DIR) + "/" + image.file, header, lines);
        ASSERT_EQ(load.result, TImageLoadResult::ok) << load.error;
        EXPECT_EQ(header, catalog.getFWHeader(image.iFW));
        // The whole vectors are compared, so line order, line count and the end line must all
        // match the file.
        EXPECT_EQ(lines, linesOf(catalog, image.iFW));
    }
}

TEST(Catalog, SlotsThatDoNotExistGiveTheNoImageHeader) {
    TFWCatalog catalog;
    // The no-image header has 0xFFFF in the first, fourth and fifth fields, with the rest zero or
    // empty.
    const TBl3FileHeader none{0xFFFF, 0, 0, 0xFFFF, 0xFFFF, "", 0, 0};
    for (int iFW : {-1, 3, 100}) {
        EXPECT_EQ(catalog.getFWHeader(iFW), none) << iFW;
        EXPECT_EQ(catalog.getFWLastLine(iFW), 0) << iFW;
    }
    // With no selection the session finds nothing to write.
    catalog.iSelectedFW = -1;
    EXPECT_EQ(catalog.getLastLine(), 0);
    std::string line = "left over";
    EXPECT_FALSE(catalog.getLine(0, line));
    EXPECT_EQ(line, "");
}

TEST(Catalog, AccessFWResetsTheOutputsAndRefusesUnknownSlotsAndOperations) {
    TFWCatalog catalog;
    struct Case {
        int iFW;
        int iOp;
        int iLine;
    };
    // The refused cases cover slots 3 and -1, operations 3 and -1, line -1, and one past each
    // image's last line (2366 for slot 1, 2365 for slot 2). They also cover slot 0 while FileImage
    // is empty.
    const Case refused[] = {{3, 0, 0},  {-1, 1, 0},   {1, 3, 0},    {2, -1, 0}, {0, 3, 0},
                            {1, 2, -1}, {1, 2, 2366}, {2, 2, 2365}, {0, 2, 0}};
    for (const auto& c : refused) {
        SCOPED_TRACE("slot " + std::to_string(c.iFW) + " op " + std::to_string(c.iOp) + " line " +
                     std::to_string(c.iLine));
        std::string line = "left over";
        int last = 77;
        // Non-default outputs are preset so the test can see which ones accessFW overwrites when
        // it refuses.
        TBl3FileHeader header{1, 2, 3, 4, 5, "kept", 6, 7};
        EXPECT_FALSE(catalog.accessFW(c.iFW, c.iOp, c.iLine, line, last, header));
        EXPECT_EQ(line, "");
        EXPECT_EQ(last, 0);
        // Class, platform and print say "no image"; the rest is the caller's.
        EXPECT_EQ(header, (TBl3FileHeader{0xFFFF, 2, 3, 0xFFFF, 0xFFFF, "kept", 6, 7}));
    }
}

TEST(Catalog, FileSlot) {
    TFWCatalog catalog;
    EXPECT_EQ(catalog.iSelectedFW.load(), -1) << "nothing selected at start";
    // Before any file is loaded, slot 0 gives a default header and last line -1, where unknown
    // slots give the no-image header and 0.
    EXPECT_EQ(catalog.getFWHeader(0), TBl3FileHeader{}) << "an all-zero header at start";
    EXPECT_EQ(catalog.getFWLastLine(0), -1) << "no lines at start";

    const TBl3FileHeader header{0x6621, 2, 9, 21, 47, "today", 3, 0};
    // The image has three lines with an empty middle one. fromLines keeps it, so the last line
    // index is 2.
    catalog.FileImage = TImage::fromLines(header, {":0000000000", "", cEnd});
    catalog.iSelectedFW = 0;
    EXPECT_EQ(catalog.getFWHeader(0), header);
    EXPECT_EQ(catalog.getFWImage(0), catalog.FileImage);
    EXPECT_EQ(catalog.getLastLine(), 2);
    std::string line;
    EXPECT_TRUE(catalog.getLine(1, line));
    EXPECT_EQ(line, "") << "an empty line is a line";
    EXPECT_TRUE(catalog.getLine(2, line));
    EXPECT_EQ(line, cEnd);
    line = "left over";
    // Index 3 is one past the last index 2, so it is refused and the output is cleared. Index -1
    // is refused as well.
    EXPECT_FALSE(catalog.getLine(3, line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(catalog.getLine(-1, line));

    // The built-in slots are unaffected by the file slot.
    EXPECT_EQ(catalog.getFWLastLine(1), 2365);
    EXPECT_EQ(catalog.getFWHeader(2).vorn_print, 47);

    // Resetting FileImage empties slot 0 at once. The selection is still 0, so getLastLine now
    // gives -1.
    catalog.FileImage.reset();
    EXPECT_EQ(catalog.getLastLine(), -1);
    EXPECT_EQ(catalog.getFWImage(0), nullptr);
}

// Each built-in image is made and checked once: every catalog, and so every
// port's session, is given the same one, and it passes the check.
TEST(Catalog, BuiltInImagesAreSharedAndPassTheCheck) {
    for (int iFW : {1, 2}) {
        SCOPED_TRACE("slot " + std::to_string(iFW));
        // Each call builds a fresh temporary catalog, so equal pointers across calls show the
        // image objects are shared rather than rebuilt per catalog.
        const auto image = TFWCatalog().getFWImage(iFW);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image, TFWCatalog().getFWImage(iFW));
        EXPECT_TRUE(image->ok());
        EXPECT_EQ(image->header(), TFWCatalog().getFWHeader(iFW));
        EXPECT_EQ(image->lastLine(), TFWCatalog().getFWLastLine(iFW));
    }
    // The two slots hold distinct objects, and slot 3 gives a null pointer.
    EXPECT_NE(TFWCatalog().getFWImage(1), TFWCatalog().getFWImage(2));
    EXPECT_EQ(TFWCatalog().getFWImage(3), nullptr);
}
