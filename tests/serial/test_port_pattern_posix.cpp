// Ports that patterns name on POSIX: links in a folder of the test's to
// character devices (the null and zero devices stand in for serial ports),
// followed as they come and go.
#include "serial/uPortPattern.h"
#include "serial/uRS232_posix.h"
#include "serial/uPortWatcher.h"
#include "temp_folder.h"
#include "text_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> matching(const std::vector<std::string>& patterns) {
    std::vector<std::string> sl{"stale"};
    getMatchingPorts(patterns, sl);
    return sl;
}

TEST(PortPatternPosix, EachDeviceOnceUnderTheFirstNameFound) {
    TTempFolder dir{"tarvek2-ports"};
    const fs::path hub = dir.path() / "hub";
    const fs::path byId = dir.path() / "by-id";
    fs::create_directories(hub);
    fs::create_directories(byId);
    fs::create_symlink("/dev/null", hub / "logger1");
    fs::create_symlink("/dev/zero", hub / "logger2");
    fs::create_symlink(dir.path() / "gone", hub / "logger3"); // its device has gone
    ASSERT_TRUE(writeFile(hub / "logger4", "a file, no device"));
    fs::create_symlink("/dev/zero", byId / "usb-a"); // logger2 under another name
    fs::create_symlink("/dev/full", byId / "usb-b");
    const std::string h = hub.string(), b = byId.string();

    EXPECT_EQ(matching({h + "/logger*"}),
              (std::vector<std::string>{h + "/logger1", h + "/logger2"}));
    EXPECT_EQ(matching({b + "/*", h + "/logger*"}),
              (std::vector<std::string>{b + "/usb-a", b + "/usb-b", h + "/logger1"}));
    EXPECT_EQ(matching({h + "/logger[2-9]"}), std::vector<std::string>{h + "/logger2"});
    EXPECT_EQ(matching({dir.path().string() + "/nothing/*"}), std::vector<std::string>{});
    // A pattern that does not begin with "/" lies under /dev, as a port name does.
    EXPECT_EQ(portPatternPath("ttyUSB*"), "/dev/ttyUSB*");
    EXPECT_EQ(portPatternPath("pts/*"), devicePath("pts/*"));
    EXPECT_EQ(matching({"nul?"}), std::vector<std::string>{"/dev/null"});

    // The same name made anew stands for another instance.
    const std::string before = portInstance(h + "/logger1");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(portInstance(h + "/logger1"), before);
    fs::remove(hub / "logger1");
    fs::create_symlink("/dev/full", hub / "logger1");
    EXPECT_NE(portInstance(h + "/logger1"), before);
    EXPECT_EQ(portInstance(h + "/logger3"), "");
}

// A link made or removed in a pattern's folder is an event at once; a
// folder made later (as /dev/serial/by-id is with the first USB serial
// port) is watched from the folder above it until it is there.
TEST(PortPatternPosix, EventsComeForTheFoldersOfThePatterns) {
    TTempFolder dir{"tarvek2-ports"};
    const fs::path hub = dir.path() / "hub";
    fs::create_directories(hub);
    const fs::path later = dir.path() / "serial" / "by-id";
    auto events = makePatternPortEvents({(hub / "logger*").string(), (later / "*").string()});
    ASSERT_TRUE(events->start({}));
    EXPECT_GE(events->fd(), 0);
    EXPECT_FALSE(events->tellsEveryChange());
    EXPECT_FALSE(events->takePortChange());

    fs::create_symlink("/dev/null", hub / "logger1");
    EXPECT_TRUE(events->takePortChange());
    EXPECT_FALSE(events->takePortChange());
    fs::remove(hub / "logger1");
    EXPECT_TRUE(events->takePortChange());

    fs::create_directories(dir.path() / "serial");
    EXPECT_TRUE(events->takePortChange()); // the folder above
    fs::create_directories(later);
    events->takePortChange(); // by-id is made: it is watched from here on
    fs::create_symlink("/dev/null", later / "usb-a");
    EXPECT_TRUE(events->takePortChange());
}

} // namespace
