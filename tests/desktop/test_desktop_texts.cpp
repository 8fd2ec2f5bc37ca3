/*
 * Checks the desktop text table: plainLines turns each "\r\n" pair and each lone "\r" into "\n"
 * and leaves other text unchanged, and desktopString gives every text id its fixed words.
 */
#include "controller/uUpdateController.h"
#include "desktop/uDesktopTexts.h"

#include <gtest/gtest.h>

TEST(DesktopTexts, LinesBreakWithAPlainNewLine) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", ""},         {"one line", "one line"},       {"a\r\nb", "a\nb"},
        {"a\nb", "a\nb"}, {"a\r\n\r\nb\r\n", "a\n\nb\n"}, {"a\rb", "a\nb"},
        {"\r", "\n"},
    };
    // Each pair is counted once, so "a\r\n\r\nb\r\n" gives "a\n\nb\n" rather than doubled breaks;
    // the text is streamed on failure to show which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(plainLines(c.text), c.shown) << c.text;
    // The ask-before-closing message is compared after plainLines, so only plain "\n" breaks
    // appear in the expected words.
    EXPECT_EQ(plainLines(cAskCloseBusy),
              "The update is not finished!\nDo you really close the program ?");
}

// The one place the tests spell the windows' own words: every other test
// takes them from the table.
TEST(DesktopTexts, TheWordsTheOperatorKnows) {
    const struct {
        TTextId id;
        const char* text;
    } cases[] = {
        {TTextId::none, ""},
        {TTextId::appTitle, "Tarvek2 Firmware Update"},
        {TTextId::menuInfo, "Info v2021-12-01"},
        {TTextId::menuFirmware, "Firmware"},
        {TTextId::menuFileVersion, "File version"},
        {TTextId::about, "About"},
        {TTextId::menuExit, "Exit"},
        {TTextId::portLabel, "Comport:"},
        {TTextId::progress, "Progress"},
        {TTextId::update, "Update"},
        {TTextId::file, "File"},
        {TTextId::close, "Close"},
        {TTextId::cancel, "Cancel"},
        {TTextId::readInfoOnly, "Read info only"},
        {TTextId::ok, "OK"},
        {TTextId::yes, "Yes"},
        {TTextId::no, "No"},
        {TTextId::reportCaption, "Report"},
        {TTextId::messageCaption, "Information"},
        {TTextId::overviewCaption, "Overview"},
        {TTextId::confirmCaption, "Confirm"},
        {TTextId::columnFirmware, "Firmware"},
        {TTextId::columnVersion, "Version"},
        {TTextId::columnPlatform, "Platform"},
        {TTextId::columnPrint, "Print"},
        {TTextId::columnDate, "Date"},
        {TTextId::columnBl, "BL"},
        {TTextId::qtVersion, "Qt "},
    };
    // TTextId::none must give the empty string, and qtVersion holds only the prefix "Qt ".
    for (const auto& c : cases)
        EXPECT_EQ(desktopString(c.id), c.text);
    // Only the phrase "firmware update" is required in the shutdown reason, so the rest of its
    // wording may change.
    EXPECT_NE(desktopString(TTextId::shutdownReason).find("firmware update"), std::string::npos);
}
