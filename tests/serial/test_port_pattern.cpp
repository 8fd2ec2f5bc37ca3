// Ports named by patterns: the matching rule of names (Windows' COM names
// use it), and on POSIX the device files a pattern finds in a folder of
// links, each device once.
#include "serial/uPortPattern.h"

#include <gtest/gtest.h>

namespace {

TEST(PortPattern, WildcardsMatchAsTheShellsDo) {
    struct Case {
        const char* pattern;
        const char* name;
        bool caseBlind;
        bool match;
    };
    for (const Case& c : {
             Case{"COM*", "COM5", true, true},
             Case{"com*", "COM12", true, true},
             Case{"com*", "COM12", false, false},
             Case{"COM?", "COM12", true, false},
             Case{"COM??", "COM12", true, true},
             Case{"COM[0-9]", "COM7", true, true},
             Case{"COM[!0-4]", "COM3", true, false},
             Case{"COM[^0-4]", "COM9", true, true},
             Case{"*port0", "usb-Quorvane_Tarvek2_0042-if00-port0", false, true},
             Case{"*port0", "usb-Quorvane_Tarvek2_0042-if00-port1", false, false},
             Case{"a*b*c", "aXbYbZc", false, true},
             Case{"a*b*c", "aXbYbZ", false, false},
             Case{"*", "", false, true},
             Case{"", "x", false, false},
             Case{"[]]x", "]x", false, true},
             Case{"[x", "[x", false, true}, // no closing bracket: stands for itself
             Case{"COM5", "com5", true, true},
         })
        EXPECT_EQ(wildcardMatch(c.pattern, c.name, c.caseBlind), c.match)
            << c.pattern << " / " << c.name;
}

} // namespace
