// Which device a COM name stands for: the names of one device in any case
// are one port, other names others.  "NUL" is a DOS device on every Windows
// (and under Wine), so the system's own name for it is asked for;
// TARVEK2_TEST_SILENT_PORT names a COM port that exists (under Wine a
// pseudo-terminal, which Wine's device names may not list: its name then
// stands for it); without it that case is skipped.
#include "serial/uPortIdentity.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

std::string lowerCase(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

TEST(Win32PortIdentity, ANameInAnyCaseIsOneDevice) {
    const std::string nul = portIdentity("NUL");
    EXPECT_EQ(nul.rfind("device:", 0), 0u) << nul << ": the system names its device";
    EXPECT_EQ(portIdentity("nul"), nul);
    EXPECT_EQ(portIdentity("COM250"), portIdentity("com250"));
    EXPECT_NE(portIdentity("COM250"), portIdentity("COM251"));
    EXPECT_NE(portIdentity("COM250"), nul);
    const char* port = std::getenv("TARVEK2_TEST_SILENT_PORT");
    if (!port || !*port) GTEST_SKIP() << "TARVEK2_TEST_SILENT_PORT is not set";
    EXPECT_EQ(portIdentity(lowerCase(port)), portIdentity(port));
    EXPECT_NE(portIdentity("COM250"), portIdentity(port));
}
