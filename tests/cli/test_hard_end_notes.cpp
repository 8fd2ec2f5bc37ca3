// The last word of each open log at a hard end: one whole line after the
// log's last one, with the time of day, the request and the note's text;
// nothing for a log whose run has ended.
#include "cli/run/hardEndNotes.h"
#include "temp_folder.h"
#include "text_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace {

std::string lastLine(const std::filesystem::path& file) {
    auto lines = linesOf(readFile(file));
    if (lines.empty()) return {};
    std::string l = lines.back();
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return l;
}

TEST(HardEndNotes, EachOpenLogGetsOneLineAfterItsLastOne) {
    TTempFolder dir{"tarvek2-hard-end"};
    const auto whole = dir.path() / "whole.log";
    const auto cut = dir.path() / "cut.log";
    const auto done = dir.path() / "done.log";
    const auto silent = dir.path() / "silent.log";
    ASSERT_TRUE(writeFile(whole, "12-00-00 -> Progress 10%\n"));
    // A log whose last line was cut: the note begins a line of its own.
    ASSERT_TRUE(writeFile(cut, "12-00-00 -> Progr"));
    ASSERT_TRUE(writeFile(done, "{\"result\": \"done\"}\n"));
    ASSERT_TRUE(writeFile(silent, "12-00-00 -> Start\n"));

    THardEndNote a(whole.string());
    THardEndNote b(cut.string());
    auto c = std::make_unique<THardEndNote>(done.string());
    THardEndNote d(silent.string()); // no text yet: nothing to say
    a.set("first text");
    a.set("37 of 2365 records were written.");
    b.set(std::string(1000, 'x')); // cut to what a note holds
    c->set("never written");
    c.reset(); // its run ended: its log is complete

    writeHardEndNotes("SIGTERM");

    const std::regex stamped(R"(\d\d-\d\d-\d\d -> Ended hard by a second SIGTERM: (.*))");
    std::smatch m;
    const std::string aLast = lastLine(whole);
    ASSERT_TRUE(std::regex_match(aLast, m, stamped)) << aLast;
    EXPECT_EQ(m[1], "37 of 2365 records were written.");
    EXPECT_EQ(linesOf(readFile(whole)).size(), 2u);
    const auto cutLines = linesOf(readFile(cut));
    ASSERT_EQ(cutLines.size(), 2u);
    EXPECT_EQ(cutLines[0].substr(0, 17), "12-00-00 -> Progr"); // and the line break's CR on Windows
    const std::string bLast = lastLine(cut);
    ASSERT_TRUE(std::regex_match(bLast, m, stamped)) << bLast;
    EXPECT_EQ(m[1].str(), std::string(cHardEndTextMax, 'x'));
    EXPECT_EQ(readFile(done), "{\"result\": \"done\"}\n");
    EXPECT_EQ(readFile(silent), "12-00-00 -> Start\n");
}

} // namespace
