// Which device a port name opens: every name of one pseudo-terminal gives the
// same identity, other terminals and missing ports others.
#include "pty_pair.h"
#include "serial/uPortIdentity.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(PortIdentity, EveryNameOfOneDeviceIsOnePort) {
    const TPtyPair pty, other;
    const TTempFolder dir("tarvek2-port-identity");
    const fs::path link = dir / "by-id-logger";
    fs::create_symlink(pty.slavePath(), link);
    const fs::path linkToLink = dir / "again";
    fs::create_symlink(link, linkToLink);
    const std::string number = pty.slaveName().substr(4); // "N" of "pts/N"

    const std::string self = portIdentity(pty.slavePath());
    for (const std::string& name : {pty.slaveName(), "/dev/./pts/../pts/" + number,
                                    "/dev//pts/" + number, link.string(), linkToLink.string()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(portIdentity(name), self);
    }
    EXPECT_NE(portIdentity(other.slavePath()), self);
}

// A name that leads nowhere stays a port of its own, so that its session can
// tell that it does not open; two spellings of one missing path are one.
TEST(PortIdentity, MissingPortsAreTheirPaths) {
    const TTempFolder dir("tarvek2-port-identity");
    const fs::path dangling = dir / "unplugged";
    fs::create_symlink("/dev/ttyUSB-tarvek2-missing", dangling);
    const fs::path fileA = dir / "a", fileB = dir / "b";
    ASSERT_TRUE(writeFile(fileA, "a"));
    ASSERT_TRUE(writeFile(fileB, "b"));
    struct Case {
        std::string a, b;
        bool same;
    };
    for (const Case& c :
         {Case{"ttyUSB-tarvek2-missing", "/dev/ttyUSB-tarvek2-missing", true},
          Case{"/dev/./ttyUSB-tarvek2-missing", "/dev/ttyUSB-tarvek2-missing", true},
          Case{"ttyUSB-tarvek2-missing", "ttyUSB-tarvek2-missing2", false},
          Case{dangling.string(), "/dev/ttyUSB-tarvek2-missing", true}, Case{"COM5", "com5", false},
          // Not devices: regular files are told apart by the file, not by a
          // device number they do not have.
          Case{fileA.string(), fileB.string(), false},
          Case{fileA.string(), (dir / "." / "a").string(), true}}) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(portIdentity(c.a) == portIdentity(c.b), c.same);
    }
}
