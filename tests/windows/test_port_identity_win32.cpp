// Which device a COM name stands for: the names of one port in any case are
// one port, other names others.  TARVEK2_TEST_SILENT_PORT names a port that
// exists (under Wine a pseudo-terminal); without it that case is skipped.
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

TEST(Win32PortIdentity, ANameInAnyCaseIsOnePort) {
    EXPECT_EQ(portIdentity("COM250"), portIdentity("com250"));
    EXPECT_NE(portIdentity("COM250"), portIdentity("COM251"));
    const char* port = std::getenv("TARVEK2_TEST_SILENT_PORT");
    if (!port || !*port) GTEST_SKIP() << "TARVEK2_TEST_SILENT_PORT is not set";
    const std::string identity = portIdentity(port);
    EXPECT_EQ(identity.rfind("device:", 0), 0u) << identity << ": the system names its device";
    EXPECT_EQ(portIdentity(lowerCase(port)), identity);
    EXPECT_NE(portIdentity("COM250"), identity);
}
