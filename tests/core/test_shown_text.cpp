// Text from an image file on its way to a terminal: control characters and
// bytes that are not UTF-8 are escaped, everything else passes unchanged.
#include "images/uShownText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ShownText, EscapesWhatWouldWorkATerminal) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
        bool control;
    };
    const std::vector<Case> cases = {
        {"plain text", "01.12.2021 09:05:00", "01.12.2021 09:05:00", false},
        {"clear screen", "\x1b[2J", "\\x1b[2J", true},
        {"NUL", std::string("3\0", 2), "3\\x00", true},
        {"tab and carriage return", "a\tb\r", "a\\x09b\\x0d", true},
        {"DEL", "a\x7f", "a\\x7f", true},
        {"C1 CSI written as UTF-8",
         "\xC2\x9B"
         "2J",
         "\\xc2\\x9b2J", true},
        {"C1 CSI as a byte of its own",
         "\x9B"
         "2J",
         "\\x9b2J", true},
        {"UTF-8 letters and symbols", "M\xC3\xA4rz \xE2\x82\xAC \xF0\x9F\x98\x80",
         "M\xC3\xA4rz \xE2\x82\xAC \xF0\x9F\x98\x80", false},
        {"a Latin-1 letter", "M\xE4rz", "M\\xe4rz", false},
        {"an over-long slash", "\xC0\xAF", "\\xc0\\xaf", false},
        // Not UTF-8: each byte a character of its own, 0x82 and 0x80 C1 controls.
        {"a cut-off sequence", "\xE2\x82", "\\xe2\\x82", true},
        {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80", true},
        {"backslashes stay", "C:\\fw\\x1b.txt", "C:\\fw\\x1b.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shownText(c.text), c.shown);
        EXPECT_EQ(hasControlChars(c.text), c.control);
        EXPECT_FALSE(hasControlChars(shownText(c.text)));
    }
}
