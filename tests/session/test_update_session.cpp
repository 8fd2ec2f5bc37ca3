// The update session against the scripted logger: identification, the
// switch into the bootloader, the identity, the image choice, writing with
// the vector table last, the restart check and every way it can end.
#include "session_fixture.h"
#include "write_order.h"

#include <algorithm>

namespace {

// Without the notifications that come once per step of the writing.
std::vector<TNotification> withoutProgress(const std::vector<TNotification>& all) {
    // Drops both the per-step progress and the per-record confirmations, so expected lists compare
    // only the session's milestones.
    std::vector<TNotification> out;
    for (const auto& n : all)
        if (n.kind != cNT_PROGRESS && n.kind != cNT_RECORD_CONFIRMED) out.push_back(n);
    return out;
}

// The counts the confirmations carried, in order.
std::vector<std::int32_t> confirmedCounts(const std::vector<TNotification>& all) {
    // Keeps only the confirmation values, so their order and gaps can be checked on their own.
    std::vector<std::int32_t> out;
    for (const auto& n : all)
        if (n.kind == cNT_RECORD_CONFIRMED) out.push_back(n.value);
    return out;
}

// For n = 3 this gives {1, 2, 3}; for n of 0 or less it is empty, matching a session that
// confirmed nothing.
std::vector<std::int32_t> countUpTo(int n) {
    std::vector<std::int32_t> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(i);
    return out;
}

TEST_F(SessionTest, FullUpdateFromTheApplication) {
    // Default logger and settings: the logger starts in its application and a built-in image fits
    // it.
    run();
    // Class and version come twice before the identity, first from the application (0x6621,
    // 0x0207), then from the bootloader after the switch; after the restart the class is read
    // again and the new version comes as cNT_VERSION_AFTER.
    const std::vector<TNotification> expected = {
        {cNT_CLASS, 0x6621},
        {cNT_VERSION, 0x0207},
        {cNT_CLASS, 0xC802},
        {cNT_VERSION, 0x0300},
        {cNT_PLATFORM, 21},
        {cNT_PRINT, 38},
        {cNT_INFO, 0x0102},
        {cNT_UPDATE_CLASS, 0x6621},
        {cNT_UPDATE_INFO, 0xFFFE},
        {cNT_CHECK_IMAGE, 1},
        {cNT_UPDATE_IMAGE, 0},
        {cNT_VECTOR_TABLE, 0},
        {cNT_VECTOR_TABLE, 1},
        {cNT_VECTOR_TABLE, 2},
        {cNT_CLASS, 0x6621},
        {cNT_VERSION_AFTER, 0x0208},
        {cNT_DONE, 0},
    };
    EXPECT_EQ(withoutProgress(rec.snapshot()), expected);
    // Slot 1 is the slot that was checked and found fitting.
    EXPECT_EQ(catalog.iSelectedFW, 1);

    // Every data record in file order, the vector table last.
    const auto expectedBlocks = blocksInWriteOrder(1);
    // Guards the call to back() on the next line, which needs a non-empty vector.
    ASSERT_FALSE(expectedBlocks.empty());
    EXPECT_EQ(expectedBlocks.back(), cVectorTableBlock);
    EXPECT_EQ(logger.writtenBlocks, expectedBlocks);
    // Each echo is confirmed once, counted up; the vector table's last of
    // all, between its two notifications.
    const auto all = rec.snapshot();
    // One confirmation per written block, counted 1 to N with no gaps or repeats.
    EXPECT_EQ(confirmedCounts(all), countUpTo(static_cast<int>(expectedBlocks.size())));
    const auto vtSending = std::find(all.begin(), all.end(), TNotification{cNT_VECTOR_TABLE, 1});
    // Makes sure both entries after the vector table's "sending" notification exist before they
    // are read.
    ASSERT_LT(vtSending + 2, all.end());
    EXPECT_EQ(vtSending[1], (TNotification{cNT_RECORD_CONFIRMED,
                                           static_cast<std::int32_t>(expectedBlocks.size())}));
    EXPECT_EQ(vtSending[2], (TNotification{cNT_VECTOR_TABLE, 2}));

    // The identity block of platform 21 lies at 0x1800, block 0x0060.
    const auto bl = exchangesOf(TExchange::blCommand);
    // Four bootloader commands in all: identity, block query, begin and finish, and no others.
    ASSERT_EQ(bl.size(), 4u);
    EXPECT_EQ(bl[0].written, ":0100000520DA");
    // The block query is built from block 0x0060 and command 0x30, while the other three are
    // compared with fixed records.
    EXPECT_EQ(bl[1].written, makeCommandRecord(0x0060, 0x30));
    EXPECT_EQ(bl[2].written, ":0100000531C9");
    EXPECT_EQ(bl[3].written, ":0100000533C7");

    // The mandated waits: wake 100 + 100, switch 1, finish 500, restart 4000.
    EXPECT_EQ(clock.sleeps, (std::vector<int>{100, 100, 1, 500, 4000}));
    // The port is closed once at the end of the session.
    EXPECT_EQ(logger.closes, 1);
}

TEST_F(SessionTest, LoggerAlreadyInItsBootloaderIsNotSwitched) {
    // Starting in the bootloader, the session sends no switch frame and reads the version once,
    // from the bootloader.
    logger.id.inBootloader = true;
    logger.id.print = 47;
    run();
    EXPECT_EQ(final(), (TNotification{cNT_DONE, 0}));
    EXPECT_TRUE(exchangesOf(TExchange::switchFrame).empty());
    EXPECT_EQ(rec.ofKind(cNT_VERSION).size(), 1u);
    // Print 47 does not fit slot 1, so slots 1 and 2 are checked in order and slot 2 is taken and
    // written.
    EXPECT_EQ(rec.ofKind(cNT_CHECK_IMAGE),
              (std::vector<TNotification>{{cNT_CHECK_IMAGE, 1}, {cNT_CHECK_IMAGE, 2}}));
    EXPECT_EQ(catalog.iSelectedFW, 2);
    EXPECT_EQ(logger.writtenBlocks.size(), 2364u);
}

// switches is the number of switch frames sent; classReports the number of cNT_CLASS
// notifications.
struct IdentifyCase {
    const char* name;
    std::uint16_t appClass;
    bool checkFamily;
    bool staysInApp;
    std::int32_t reason;
    std::size_t switches;
    std::size_t classReports;
};

class Identify : public SessionTest, public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(Identify, FamilyCheckAndSwitch) {
    const auto c = GetParam();
    logger.id.appClass = c.appClass;
    logger.id.staysInApp = c.staysInApp;
    settings.bCheckFamily = c.checkFamily;
    // Info-only makes every case that gets through identification end with cEX_INFO_ONLY instead
    // of writing.
    settings.bInfoOnly = true;
    run();
    EXPECT_EQ(final(), (TNotification{cNT_ABORT, c.reason})) << c.name;
    EXPECT_EQ(exchangesOf(TExchange::switchFrame).size(), c.switches) << c.name;
    EXPECT_EQ(rec.ofKind(cNT_CLASS).size(), c.classReports) << c.name;
}

// A foreign class with the family check ends before any switch, after one class report; unchecked,
// the switch is made and the bootloader's class is reported too. A logger that stays in its
// application after the switch always ends with cEX_NO_UPDATE, checked or not.
INSTANTIATE_TEST_SUITE_P(
    Session, Identify,
    ::testing::Values(
        IdentifyCase{"other_family_checked", 0x6617, true, false, cEX_NO_UPDATE, 0, 1},
        IdentifyCase{"other_family_unchecked", 0x6617, false, false, cEX_INFO_ONLY, 1, 2},
        IdentifyCase{"stays_in_application", 0x6621, true, true, cEX_NO_UPDATE, 1, 2},
        IdentifyCase{"stays_in_application_unchecked", 0x6617, false, true, cEX_NO_UPDATE, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The first four values are what the logger holds; the r values are what the session reports;
// block is the block queried when blockQueried is set.
struct IdentityCase {
    const char* name;
    std::uint16_t platform, print, updateClass, updateInfo;
    // what the session reports
    std::uint16_t rPlatform, rPrint, rUpdateClass, rUpdateInfo;
    bool blockQueried;
    std::uint16_t block;
};

class Identity : public SessionTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(Identity, IsReadAndReported) {
    const auto c = GetParam();
    // Fields not named keep their default values in the logger's identity.
    logger.id = {.inBootloader = true,
                 .platform = c.platform,
                 .print = c.print,
                 .updateClass = c.updateClass,
                 .updateInfo = c.updateInfo};
    settings.bInfoOnly = true;
    run();
    EXPECT_EQ(rec.ofKind(cNT_PLATFORM).at(0).value, c.rPlatform) << c.name;
    EXPECT_EQ(rec.ofKind(cNT_PRINT).at(0).value, c.rPrint) << c.name;
    EXPECT_EQ(rec.ofKind(cNT_UPDATE_CLASS).at(0).value, c.rUpdateClass) << c.name;
    EXPECT_EQ(rec.ofKind(cNT_UPDATE_INFO).at(0).value, c.rUpdateInfo) << c.name;
    const auto bl = exchangesOf(TExchange::blCommand);
    const bool queried =
        std::any_of(bl.begin(), bl.end(), [](auto& e) { return e.command == 0x30; });
    EXPECT_EQ(queried, c.blockQueried) << c.name;
    if (queried) {
        // The query is taken to be the second bootloader command, right after the identity.
        EXPECT_EQ(bl.at(1).block, c.block) << c.name;
    }
}

// Platform 14 is reported as 15. An unknown platform gives 0xFFFF for platform, update class and
// update info and no block query. An unknown print or update class turns only that value to
// 0xFFFF. Platforms 3 and 9 query blocks 0x0000 and 0x0040.
INSTANTIATE_TEST_SUITE_P(
    Session, Identity,
    ::testing::Values(IdentityCase{"target", 21, 38, 0x6621, 0xFFFE, 21, 38, 0x6621, 0xFFFE, true,
                                   0x0060},
                      IdentityCase{"platform_14_read_as_15", 14, 38, 0x6621, 0xFFFE, 15, 38, 0x6621,
                                   0xFFFE, true, 0x0060},
                      IdentityCase{"unknown_platform_no_block", 23, 38, 0x6621, 0xFFFE, 0xFFFF, 38,
                                   0xFFFF, 0xFFFF, false, 0},
                      IdentityCase{"unknown_print", 21, 41, 0x6621, 0xFFFE, 21, 0xFFFF, 0x6621,
                                   0xFFFE, true, 0x0060},
                      IdentityCase{"unknown_update_class", 21, 38, 0x660D, 0x1234, 21, 38, 0xFFFF,
                                   0x1234, true, 0x0060},
                      IdentityCase{"platform_without_slot0_reads_block_0", 3, 38, 0x6621, 0xFFFE, 3,
                                   38, 0x6621, 0xFFFE, true, 0x0000},
                      IdentityCase{"platform_9_block_0x40", 9, 38, 0xC802, 0x00FF, 9, 38, 0xC802,
                                   0x00FF, true, 0x0040}),
    [](const auto& info) { return std::string(info.param.name); });

// checked lists the values of the cNT_CHECK_IMAGE notifications in the order they came.
struct ChoiceCase {
    const char* name;
    int selectedBefore; // 0: a file in slot 0
    TBl3FileHeader fileHeader;
    std::uint16_t print, updateClass, updateInfo;
    bool checkClass, checkInfo;
    int chosen; // -1: cEX_UPID_MISMATCH
    std::vector<int> checked;
};

class Choice : public SessionTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choice, PicksTheFirstFittingSlot) {
    const auto c = GetParam();
    catalog.iSelectedFW = c.selectedBefore;
    if (c.selectedBefore == 0) {
        // The file image holds one data record and the end line.
        catalog.FileImage = TImage::fromLines(c.fileHeader, {dataLine(0x0200), ":00000001FF"});
    }
    logger.id = {.inBootloader = true,
                 .print = c.print,
                 .updateClass = c.updateClass,
                 .updateInfo = c.updateInfo};
    settings.bCheckClass = c.checkClass;
    settings.bCheckInfo = c.checkInfo;
    settings.bInfoOnly = true;
    run();
    std::vector<int> checked;
    for (const auto& n : rec.ofKind(cNT_CHECK_IMAGE))
        checked.push_back(n.value);
    EXPECT_EQ(checked, c.checked) << c.name;
    EXPECT_EQ(catalog.iSelectedFW, c.chosen) << c.name;
    // A negative chosen value expects the mismatch reason; every other case ends as info-only.
    EXPECT_EQ(final(), (TNotification{cNT_ABORT, c.chosen < 0 ? cEX_UPID_MISMATCH : cEX_INFO_ONLY}))
        << c.name;
    // Info-only never writes a data record, whichever slot was chosen.
    EXPECT_TRUE(exchangesOf(TExchange::dataRecord).empty());
}

// The three headers share class, platform 21 and the other fields; fits47 differs only in print,
// bl2_38 only in its seventh field (2 instead of 3).
const TBl3FileHeader fits38{0x6621, 2, 9, 21, 38, "", 3, 0};
const TBl3FileHeader bl2_38{0x6621, 2, 9, 21, 38, "", 2, 0};
const TBl3FileHeader fits47{0x6621, 2, 9, 21, 47, "", 3, 0};

// With no file, slots 1 and 2 are searched in that order and the first fit wins, even after an
// earlier choice of 2. A failed class or info check makes both slots fail to a mismatch, unless
// that check is off. With a file in slot 0, only slot 0 is checked, even where a built-in would
// fit.
INSTANTIATE_TEST_SUITE_P(
    Session, Choice,
    ::testing::Values(
        ChoiceCase{"print38", -1, {}, 38, 0x6621, 0xFFFE, true, true, 1, {1}},
        ChoiceCase{"print47_checks_both", -1, {}, 47, 0x6621, 0xFFFE, true, true, 2, {1, 2}},
        ChoiceCase{"earlier_choice_still_searches_builtins",
                   2,
                   {},
                   38,
                   0x6621,
                   0xFFFE,
                   true,
                   true,
                   1,
                   {1}},
        ChoiceCase{"other_update_class", -1, {}, 38, 0x6617, 0xFFFE, true, true, -1, {1, 2}},
        ChoiceCase{"other_update_class_unchecked", -1, {}, 38, 0x6617, 0xFFFE, false, true, 1, {1}},
        ChoiceCase{"info_word_not_fffe", -1, {}, 38, 0x6621, 0x0001, true, true, -1, {1, 2}},
        ChoiceCase{"info_word_unchecked", -1, {}, 38, 0x6621, 0x0001, true, false, 1, {1}},
        ChoiceCase{
            "file_only_even_if_builtin_fits", 0, fits47, 38, 0x6621, 0xFFFE, true, true, -1, {0}},
        ChoiceCase{"file_fits", 0, fits38, 38, 0x6621, 0xFFFE, true, true, 0, {0}},
        ChoiceCase{"file_for_bootloader_2", 0, bl2_38, 38, 0x6621, 0xFFFE, true, true, -1, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ReadInfoOnlyWritesNothing) {
    settings.bInfoOnly = true;
    run();
    // A slot is still chosen, but no begin, data record or finish is sent.
    EXPECT_EQ(final(), (TNotification{cNT_ABORT, cEX_INFO_ONLY}));
    EXPECT_TRUE(rec.ofKind(cNT_UPDATE_IMAGE).empty());
    EXPECT_EQ(catalog.iSelectedFW, 1);
    const auto bl = exchangesOf(TExchange::blCommand);
    EXPECT_EQ(bl.size(), 2u); // 0x20 and 0x30 only
    EXPECT_TRUE(exchangesOf(TExchange::dataRecord).empty());
}

// tail is compared with the last notifications once progress and confirmations are removed; begun
// tells whether command 0x31 went out.
struct ImageCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<TNotification> tail; // last notifications, final included
    std::size_t recordsWritten;
    bool begun; // 0x31 sent
};

class ImageFaults : public SessionTest, public ::testing::WithParamInterface<ImageCase> {};

// Every case expects no records and no begin: each fault is found while the image is checked,
// before writing starts.
TEST_P(ImageFaults, AreFoundBeforeAnythingIsWritten) {
    const auto c = GetParam();
    logger.id.inBootloader = true;
    useFile(c.lines);
    run();
    const auto all = withoutProgress(rec.snapshot());
    ASSERT_GE(all.size(), c.tail.size());
    // The ASSERT_GE above ensures that the subtraction stays inside the vector.
    EXPECT_EQ(std::vector<TNotification>(all.end() - c.tail.size(), all.end()), c.tail) << c.name;
    EXPECT_EQ(exchangesOf(TExchange::dataRecord).size(), c.recordsWritten) << c.name;
    const auto bl = exchangesOf(TExchange::blCommand);
    const bool begun = std::any_of(bl.begin(), bl.end(), [](auto& e) { return e.command == 0x31; });
    EXPECT_EQ(begun, c.begun) << c.name;
}

const std::string kEnd = ":00000001FF";
const std::string kA = SessionTest::dataLine(0x0200);
const std::string kB = SessionTest::dataLine(0x0201);
// Block 0x03DF is the one the tests treat as the vector table, held back and written last.
const std::string kVt = SessionTest::dataLine(0x03DF);

std::string lowerCasedAddress() {
    // Characters 5 and 6 of the record become lower case, a form the check refuses.
    std::string line = SessionTest::dataLine(0x02AB);
    line[5] = 'a';
    line[6] = 'b';
    return line;
}

// Line numbers count from 0: the blank line and the lower-cased record both sit at index 2, and
// the second vector table and the repeated block at index 3. A missing or lower-case end line,
// anything after it, no vector table or no data record all end with cEX_LAST_LINE and no line
// number.
INSTANTIATE_TEST_SUITE_P(
    Session, ImageFaults,
    ::testing::Values(
        ImageCase{"no_lines", {}, {{cNT_ABORT, cEX_LAST_LINE}}, 0, false},
        ImageCase{"only_the_end_line", {kEnd}, {{cNT_ABORT, cEX_LAST_LINE}}, 0, false},
        ImageCase{"no_end_line", {kA, kB}, {{cNT_ABORT, cEX_LAST_LINE}}, 0, false},
        ImageCase{"blank_line_after_end", {kA, kEnd, ""}, {{cNT_ABORT, cEX_LAST_LINE}}, 0, false},
        ImageCase{
            "lower_case_end_line", {kA, ":00000001ff"}, {{cNT_ABORT, cEX_LAST_LINE}}, 0, false},
        ImageCase{"bad_line_in_the_middle",
                  {kA, kB, "", kA, kEnd},
                  {{cNT_CONV_ERROR_LINE, 2}, {cNT_ABORT, cEX_CONVERSION}},
                  0,
                  false},
        ImageCase{"lower_case_digit",
                  {kA, ":0000000000", lowerCasedAddress(), kEnd},
                  {{cNT_CONV_ERROR_LINE, 2}, {cNT_ABORT, cEX_CONVERSION}},
                  0,
                  false},
        // What the check refuses beyond the records' form: the session ends
        // with the same reasons, also where its step list would have written
        // something (the later of two vector tables, a block twice).
        ImageCase{"no_vector_table", {kA, kB, kEnd}, {{cNT_ABORT, cEX_LAST_LINE}}, 0, false},
        ImageCase{"no_data_record", {":0000000000", kEnd}, {{cNT_ABORT, cEX_LAST_LINE}}, 0, false},
        ImageCase{"data_after_an_end_line",
                  {kVt, kEnd, kA, kEnd},
                  {{cNT_ABORT, cEX_LAST_LINE}},
                  0,
                  false},
        ImageCase{"two_vector_tables",
                  {kA, kVt, kB, SessionTest::dataLine(0x03DF, 0x02), kEnd},
                  {{cNT_CONV_ERROR_LINE, 3}, {cNT_ABORT, cEX_CONVERSION}},
                  0,
                  false},
        ImageCase{"block_twice",
                  {kA, kVt, kB, SessionTest::dataLine(0x0200, 0x02), kEnd},
                  {{cNT_CONV_ERROR_LINE, 3}, {cNT_ABORT, cEX_CONVERSION}},
                  0,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ShortAndOtherTypeRecordsAreCountedButNotSent) {
    logger.id.inBootloader = true;
    // A three-byte data record and a full record of type 0x02: both pass the check, but neither is
    // written.
    const std::string shortRecord = TScriptedLogger::record(0x0300, 0x00, {1, 2, 3});
    const std::string otherType =
        TScriptedLogger::record(0x0301, 0x02, std::vector<std::uint8_t>(64, 7));
    useFile({kA, shortRecord, otherType, kB, kVt, kEnd});
    run();
    EXPECT_EQ(final(), (TNotification{cNT_DONE, 0}));
    // Blocks 0x0300 and 0x0301 are missing from what was written.
    EXPECT_EQ(logger.writtenBlocks, (std::vector<std::uint16_t>{0x0200, 0x0201, 0x03DF}));
    // i * 99 / 5 for i = 1, 2, 3: progress moves over the lines not sent too;
    // the vector table held back at i = 4 makes no step.
    EXPECT_EQ(
        rec.ofKind(cNT_PROGRESS),
        (std::vector<TNotification>{{cNT_PROGRESS, 19}, {cNT_PROGRESS, 39}, {cNT_PROGRESS, 59}}));
}

TEST_F(SessionTest, VectorTableIsHeldBackAndWrittenLast) {
    logger.id.inBootloader = true;
    // The vector table stands second in the file but is written after 0x0201.
    useFile({kA, kVt, kB, kEnd});
    run();
    EXPECT_EQ(final(), (TNotification{cNT_DONE, 0}));
    EXPECT_EQ(logger.writtenBlocks, (std::vector<std::uint16_t>{0x0200, 0x0201, 0x03DF}));
    // The vector table gets three notifications, with values 0, 1 and 2 in that order.
    EXPECT_EQ(rec.ofKind(cNT_VECTOR_TABLE),
              (std::vector<TNotification>{
                  {cNT_VECTOR_TABLE, 0}, {cNT_VECTOR_TABLE, 1}, {cNT_VECTOR_TABLE, 2}}));
}

// The session writes the records its image's check converted: a file slot
// that is given another image once writing has begun (here at the begin
// record) does not change what reaches the logger, and the image the
// session took stays whole while it writes.
TEST_F(SessionTest, WritesTheRecordsItChecked) {
    logger.id.inBootloader = true;
    const std::string vt = dataLine(0x03DF);
    useFile({kA, vt, kB, kEnd});
    // At the begin command the file slot gets an image with a blank line, which would fail the
    // check, so a session that reread the slot would not end with cNT_DONE.
    logger.fault = [&](TExchange& e) {
        if (e.kind == TExchange::blCommand && e.command == 0x31)
            catalog.FileImage = TImage::fromLines(
                builtinLikeHeader(), {dataLine(0x0200, 0x22), "", dataLine(0x0201, 0x22), kEnd});
    };
    run();
    EXPECT_EQ(final(), (TNotification{cNT_DONE, 0}));
    std::vector<std::string> written;
    for (const auto& e : exchangesOf(TExchange::dataRecord))
        written.push_back(e.written);
    // The records written are the checked ones, byte for byte, in write order with the vector
    // table last.
    EXPECT_EQ(written, (std::vector<std::string>{kA, kB, vt}));
}

// always spoils every echo of the block, not only the first, so a retry gets the same fault.
struct EchoCase {
    const char* name;
    std::uint16_t block; // record whose echo is spoiled
    enum Spoil { otherDigits, lowerCase, silence } spoil;
    bool always;
    std::vector<TNotification> tail;
    int confirmed;       // records confirmed before the end
    int lastVectorTable; // the last cNT_VECTOR_TABLE's value
};

class EchoFaults : public SessionTest, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(EchoFaults, EndTheSessionWithTheRightLine) {
    const auto c = GetParam();
    logger.id.inBootloader = true;
    useFile({kA, dataLine(0x03DF), kB, kEnd});
    bool done = false;
    logger.fault = [&](TExchange& e) {
        // The done flag limits a one-time spoil to the first echo of that block.
        if (e.kind != TExchange::dataRecord || e.block != c.block || (done && !c.always)) return;
        done = true;
        switch (c.spoil) {
        case EchoCase::otherDigits:
            // Data bytes 0 and 1 (0x11, 0x11) become 0x12 and 0x10: the checksum
            // still holds, so the answer is valid but not the record sent.
            e.answer.replace(9, 4, "1210");
            break;
        case EchoCase::lowerCase: {
            // The search starts at index 1 to skip the leading colon.
            const auto pos = e.answer.find_first_of("ABCDEF", 1);
            e.answer[pos] = static_cast<char>(std::tolower(e.answer[pos]));
            break;
        }
        case EchoCase::silence:
            // An empty answer stands for an echo that never comes.
            e.answer.clear();
            break;
        }
    };
    run();
    const auto all = withoutProgress(rec.snapshot());
    EXPECT_EQ(std::vector<TNotification>(all.end() - c.tail.size(), all.end()), c.tail) << c.name;
    // A spoiled echo is never counted, nor anything after it.
    EXPECT_EQ(confirmedCounts(rec.snapshot()), countUpTo(c.confirmed));
    EXPECT_EQ(rec.ofKind(cNT_VECTOR_TABLE).back().value, c.lastVectorTable);
}

// The programming error reports the record's file line: 0x0201 sits at index 2, while the vector
// table, at index 1 in the file, is reported as 3. A single lower-case echo is retried and the
// session completes; a persistent one or silence ends with cNT_REPEAT_COMM.
INSTANTIATE_TEST_SUITE_P(
    Session, EchoFaults,
    ::testing::Values(
        EchoCase{"data_record",
                 0x0201,
                 EchoCase::otherDigits,
                 false,
                 {{cNT_PROG_ERROR_LINE, 2}, {cNT_ABORT, cEX_PROG_REPEAT}},
                 1,
                 0},
        // The vector table's record went out, its echo differed: no
        // confirmation of it.
        EchoCase{"vector_table_gives_one_past_last",
                 0x03DF,
                 EchoCase::otherDigits,
                 false,
                 {{cNT_VECTOR_TABLE, 1}, {cNT_PROG_ERROR_LINE, 3}, {cNT_ABORT, cEX_PROG_REPEAT}},
                 2,
                 1},
        EchoCase{"vector_table_echo_never_comes",
                 0x03DF,
                 EchoCase::silence,
                 true,
                 {{cNT_VECTOR_TABLE, 1}, {cNT_REPEAT_COMM, 0}},
                 2,
                 1},
        // A lower-case hex digit is not a valid answer: the record is sent again.
        EchoCase{"lower_case_echo_is_retried",
                 0x0201,
                 EchoCase::lowerCase,
                 false,
                 {{cNT_CLASS, 0x6621}, {cNT_VERSION_AFTER, 0x0208}, {cNT_DONE, 0}},
                 3,
                 2},
        EchoCase{"lower_case_echo_always",
                 0x0201,
                 EchoCase::lowerCase,
                 true,
                 {{cNT_REPEAT_COMM, 0}},
                 1,
                 0},
        EchoCase{
            "echo_never_comes", 0x0201, EchoCase::silence, true, {{cNT_REPEAT_COMM, 0}}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// After the restart the session reads the class and the version; only the
// class decides the outcome.
TEST_F(SessionTest, RestartedLoggerToldItsClassAndVersionOnlyTheClassDecides) {
    struct Case {
        std::uint16_t cls, version;
        TNotification final;
    };
    // A class of 0x6621 completes the update even with the older version 0x0207; 0xC802 and 0x6617
    // fail whatever the version.
    for (const Case& c : {Case{0xC802, 0x0300, {cNT_ABORT, cEX_UPDATE_FAILED}},
                          Case{0x6617, 0x0208, {cNT_ABORT, cEX_UPDATE_FAILED}},
                          Case{0x6621, 0x0207, {cNT_DONE, 0}}}) {
        SCOPED_TRACE(c.cls);
        // Clearing the recorder and the restart flag lets each pass start from a logger that has
        // not restarted yet.
        rec.all.clear();
        logger.restarted = false;
        logger.id.inBootloader = true;
        logger.id.classAfterRestart = c.cls;
        logger.id.versionAfterRestart = c.version;
        useFile({kA, kVt, kEnd});
        run();
        const auto all = rec.snapshot();
        ASSERT_GE(all.size(), 3u);
        EXPECT_EQ(std::vector<TNotification>(all.end() - 3, all.end()),
                  (std::vector<TNotification>{
                      {cNT_CLASS, c.cls}, {cNT_VERSION_AFTER, c.version}, c.final}));
    }
}

struct AnswerCase {
    const char* name;
    std::uint8_t command;
    // For the checksum spoil, the last character of the answer gets its low bit flipped.
    int spoil; // 0 bad checksum, 1 non-hex character, 2 silence, 3 too short
    std::int32_t reason;
};

class InvalidAnswers : public SessionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(InvalidAnswers, OfTheIdentityQueries) {
    const auto c = GetParam();
    logger.id.inBootloader = true;
    logger.fault = [&](TExchange& e) {
        if (e.kind != TExchange::blCommand || e.command != c.command) return;
        switch (c.spoil) {
        case 0:
            e.answer[e.answer.size() - 1] ^= 0x01;
            break;
        case 1:
            e.answer[5] = 'G';
            break;
        case 2:
            e.answer.clear();
            break;
        case 3:
            e.answer.resize(e.answer.size() - 2);
            break;
        }
    };
    run();
    EXPECT_EQ(final(), (TNotification{cNT_ABORT, c.reason})) << c.name;
    const auto bl = exchangesOf(TExchange::blCommand);
    // Each spoiled query is sent five times in all before the session gives up with
    // cEX_INVALID_ANSWER.
    EXPECT_EQ(std::count_if(bl.begin(), bl.end(), [&](auto& e) { return e.command == c.command; }),
              5)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Session, InvalidAnswers,
    ::testing::Values(AnswerCase{"identity_bad_checksum", 0x20, 0, cEX_INVALID_ANSWER},
                      AnswerCase{"identity_not_hex", 0x20, 1, cEX_INVALID_ANSWER},
                      AnswerCase{"identity_silent", 0x20, 2, cEX_INVALID_ANSWER},
                      AnswerCase{"block_bad_checksum", 0x30, 0, cEX_INVALID_ANSWER},
                      AnswerCase{"block_too_short", 0x30, 3, cEX_INVALID_ANSWER}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, NoAnswerToBeginIsACommunicationError) {
    logger.id.inBootloader = true;
    logger.fault = [](TExchange& e) {
        // Only the begin command goes unanswered; the identity queries before it succeed.
        if (e.kind == TExchange::blCommand && e.command == 0x31) e.answer.clear();
    };
    run();
    // A silent begin is a communication error, not an invalid answer, and no record is written.
    EXPECT_EQ(final(), (TNotification{cNT_REPEAT_COMM, 0}));
    EXPECT_TRUE(exchangesOf(TExchange::dataRecord).empty());
}

} // namespace

namespace {

// "Cancel" during one of the session's waits: the wait ends at once and the
// session ends as cancelled, as it would have at its next exchange, without
// sending anything more.  (Closing the window during the 4000 ms restart
// wait so takes no longer than the cancel needs to be seen.)
struct WaitCancelCase {
    // after, command and block name the exchange that arms the cancel; command counts only for
    // bootloader commands and block only for data records.
    const char* name;
    TExchange::Kind after; // the exchange just before the wait
    std::uint8_t command;  // its command byte (for bootloader commands)
    std::uint16_t block;   // its block (for data records)
    int wait;              // the wait that is cut short
    int cancelAfter;       // ms into the wait
};

class CancelInAWait : public SessionTest, public ::testing::WithParamInterface<WaitCancelCase> {};

TEST_P(CancelInAWait, EndsTheWaitAndTheSessionAtOnce) {
    const auto c = GetParam();
    useFile({kA, dataLine(0x03DF), kB, kEnd});
    std::size_t exchangesAtCancel = 0;
    bool armed = false;
    logger.fault = [&](TExchange& e) {
        // armed latches once the named exchange has passed and stays true for the rest of the run.
        armed = armed ||
                (e.kind == c.after && (c.after != TExchange::blCommand || e.command == c.command) &&
                 (c.after != TExchange::dataRecord || e.block == c.block));
    };
    clock.waitStarting = [&](int ms) {
        // Only the first wait of the given length after arming schedules the cancel; once
        // actionAtMs is set, later waits leave it alone.
        if (!armed || ms != c.wait || clock.actionAtMs >= 0) return;
        // The action fires cancelAfter ms into the wait, for example 40 ms into the wake pause.
        clock.actionAtMs = clock.now + c.cancelAfter;
        clock.action = [&] {
            cancel = true;
            // The log size at the cancel is kept so that any exchange after it shows up as a
            // larger log.
            exchangesAtCancel = logger.log.size();
        };
    };
    run();
    EXPECT_EQ(final(), (TNotification{cNT_ABORT, cEX_CANCELLED}));
    ASSERT_FALSE(clock.sleeps.empty());
    // The last sleep is exactly the time up to the cancel, so the rest of the wait was skipped.
    EXPECT_EQ(clock.sleeps.back(), c.cancelAfter) << "the rest of the " << c.wait << " ms wait";
    EXPECT_GT(exchangesAtCancel, 0u);
    EXPECT_EQ(logger.log.size(), exchangesAtCancel) << "nothing is sent after the cancel";
    // A cancelled session still closes the port once.
    EXPECT_EQ(logger.closes, 1);
}

// Each wait follows a different exchange: the wake pause after a null frame, the finish pause
// after the vector table's record, and the restart pause after the finish command.
INSTANTIATE_TEST_SUITE_P(Session, CancelInAWait,
                         ::testing::Values(WaitCancelCase{"wake_pause", TExchange::nullFrame, 0, 0,
                                                          cWakePauseMs, 40},
                                           WaitCancelCase{"finish_pause", TExchange::dataRecord, 0,
                                                          0x03DF, cFinishPauseMs, 200},
                                           WaitCancelCase{"restart_pause", TExchange::blCommand,
                                                          cBlFinish, 0, cRestartPauseMs, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
