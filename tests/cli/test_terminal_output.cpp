// What a person at a terminal sees: ports' lines that share their columns
// and fit the width, port names told apart by what differs, live lines that
// fold when the screen is too small and are drawn over in place (also after
// the terminal got narrower), the summary one line a port with the word
// first, and notes broken between words.
#include "cli/commands/sessionCommand.h"
#include "cli/output/columnTable.h"
#include "cli/output/liveArea.h"
#include "cli/output/liveScreen.h"
#include "cli/output/outputNotes.h"
#include "cli/output/portLabel.h"
#include "cli/output/portLine.h"
#include "cli/output/runScreen.h"
#include "cli/output/terminalSummary.h"
#include "fake_clock.h"
#include "logger_bench.h"
#include "session/uExceptions1V0.h"
#include "station/textWrap.h"
#include "text_files.h"
#include "vt_screen.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace {

struct TOutcome {
    int exit;
    const char* word;
    const char* text;
};

// An outcome of every kind, the longest texts among them.
const TOutcome cOutcomes[] = {
    {0, "PASS", "Update Tarvek2 V2.08 succesfully completed."},
    {cEX_CANCELLED, "CANCELLED", "Process cancelled!"},
    {cEX_UPID_MISMATCH, "FAIL",
     "There is no update available or the logger has another update ID!"},
    {cEX_PORT_NOT_READY, "FAIL", "Aborted because serial port \"COM3\" is not ready!"},
    {cEX_COMM_ERROR, "FAIL", "Repeat update because communication error!"},
};

const std::string cById = "/dev/serial/by-id/usb-Quorvane_Tarvek2_Logger_0012A3F";

TPortResult result(const std::string& port, const TOutcome& o) {
    TPortResult r;
    r.port = port;
    r.exitCode = o.exit;
    r.outcome.rendering.text = o.text;
    r.outcome.elapsedMs = 312'449;
    r.outcome.logger.firstClass = 0xC802;
    r.outcome.logger.updateClass = 0x6621;
    r.outcome.logger.platform = 21;
    r.outcome.logger.print = 38;
    r.outcome.logger.printTold = true;
    if (o.exit == 0) r.outcome.image = {1, TFWCatalog().getFWHeader(1)};
    return r;
}

TEST(TerminalResult, WordFromTheExitStatus) {
    for (const TOutcome& o : cOutcomes)
        EXPECT_EQ(resultWord(result("COM5", o)), o.word) << o.exit;
    // An "info" that chose its image is a success too.
    TOutcome info{0, "PASS", "Only read update info!"};
    EXPECT_EQ(resultWord(result("COM5", info)), "PASS");
}

TEST(PortLabel, KeepsWhatTellsThePortsApart) {
    struct Case {
        std::vector<std::string> ports;
        std::size_t width;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        // Short names stay whole; shared folders go where the name does not fit.
        {{"COM3", "COM12"}, 4, {"COM3", "..12"}},
        {{"/dev/ttyUSB0", "/dev/ttyUSB1"}, 8, {"ttyUSB0", "ttyUSB1"}},
        {{"/dev/ttyUSB0", "/dev/ttyACM1"}, 6, {"..USB0", "..ACM1"}},
        // A short name keeps its own folder.
        {{"/dev/pts/5", "/dev/pts/12"}, 6, {"pts/5", "pts/12"}},
        // Two adapters on a hub: alike but for the middle of their names.
        {{cById + "07-if00-port0", cById + "12-if00-port0"},
         14,
         {"..0012A3F07..", "..0012A3F12.."}},
        {{cById + "07-if00-port0", cById + "12-if00-port0"},
         24,
         {"..Logger_0012A3F07..", "..Logger_0012A3F12.."}},
        {{cById + "07-if00-port0", cById + "12-if00-port0"},
         32,
         {"..Tarvek2_Logger_0012A3F07..", "..Tarvek2_Logger_0012A3F12.."}},
        // One port alone: the end of its name.
        {{cById + "07-if00-port0"}, 14, {"..7-if00-port0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ports.front() + " at " + std::to_string(c.width));
        const TPortLabels labels(c.ports);
        std::set<std::string> seen;
        for (std::size_t i = 0; i < c.ports.size(); ++i) {
            const std::string l = labels.label(c.ports[i], c.width);
            EXPECT_EQ(l, c.labels[i]);
            EXPECT_LE(l.size(), std::max(c.width, labels.widestName()));
            seen.insert(l);
        }
        EXPECT_EQ(seen.size(), c.ports.size());
    }
}

// Rows of every kind laid out together: running and ended, a long port name.
std::vector<TPortLineFields> mixedRows() {
    std::vector<TPortLineFields> rows;
    for (int i = 0; i < 3; ++i) {
        TPortLineFields f;
        f.word = percentText(37 * i);
        f.port = cById + std::to_string(10 + i) + "-if00-port0";
        f.logger = i == 0 ? cUnknownMark : "Tarvek2 A10e WLAN UART";
        f.version = i == 0 ? cUnknownMark : "V2.08";
        f.elapsed = "0:3" + std::to_string(i);
        f.left = (i == 0 ? "--:--" : "2:0" + std::to_string(i)) + std::string(" left");
        f.percent = 37 * i;
        f.text = i == 0 ? "Start at serial port \"" + f.port + "\""
                        : "Update Tarvek2 V2.08, A10e WLAN UART, BL3.0";
        rows.push_back(f);
    }
    for (const TOutcome& o : cOutcomes)
        rows.push_back(
            resultFields(result(cById + std::to_string(20 + rows.size()) + "-if00-port0", o)));
    return rows;
}

TEST(PortLine, EveryRowInTheSameColumnsWithinTheWidth) {
    const auto rows = mixedRows();
    for (const std::size_t maxLength : {199u, 119u, 79u, 59u, 39u, 29u}) {
        SCOPED_TRACE(maxLength);
        const TPortLineLayout layout(rows, maxLength);
        std::set<std::size_t> labelAt, runningTextAt, endedTextAt;
        std::set<std::string> labels;
        for (const auto& r : rows) {
            const std::string line = layout.line(r);
            EXPECT_LE(line.size(), maxLength) << line;
            // The word first, and the port's label at one column for all.
            EXPECT_EQ(line.rfind(r.word, 0), 0u) << line;
            const std::string label = layout.portLabel(r.port);
            labels.insert(label);
            labelAt.insert(line.find(label));
            const std::string text = r.text.substr(0, 12);
            if (line.find(text) == std::string::npos) continue; // cut short in the narrowest
            (r.percent >= 0 ? runningTextAt : endedTextAt).insert(line.find(text));
        }
        EXPECT_EQ(labels.size(), rows.size());
        EXPECT_EQ(labelAt.size(), 1u);
        EXPECT_LE(runningTextAt.size(), 1u);
        EXPECT_LE(endedTextAt.size(), 1u);
    }
    // Wide: every field.  At 80 columns the logger and the bar gave way
    // first; the time left and the texts stay.
    const std::string wide = TPortLineLayout(rows, 199).line(rows[1]);
    for (const char* part : {"Tarvek2 A10e WLAN UART", "V2.08", "0:31", "2:01 left", "[###.......]",
                             "Update Tarvek2 V2.08, A10e WLAN UART, BL3.0"})
        EXPECT_NE(wide.find(part), std::string::npos) << part << " in " << wide;
    const std::vector<TPortLineFields> usual(rows.begin(), rows.begin() + 4);
    const std::string at80 = TPortLineLayout(usual, 79).line(rows[1]);
    EXPECT_EQ(at80.find("WLAN UART  "), std::string::npos) << at80;
    EXPECT_EQ(at80.find('['), std::string::npos) << at80;
    for (const char* part : {" 37%  ", "2:01 left", "Update Tarvek2 V2.08, A10e WLAN UART, BL3.0"})
        EXPECT_NE(at80.find(part), std::string::npos) << part << " in " << at80;
}

TEST(PortLine, TheTextIsCutLastAndSaysSo) {
    TPortLineFields f;
    f.word = percentText(0);
    f.port = "/dev/ttyUSB0";
    f.logger = f.version = cUnknownMark;
    f.elapsed = "1:05";
    f.left = timeLeftField(-1) + " left";
    f.percent = 0;
    f.text = "Start";
    EXPECT_EQ(TPortLineLayout({f}, 79).line(f),
              "  0%  /dev/ttyUSB0  -  -  1:05  --:-- left  [..........]  Start");
    f.text = "Start at serial port \"/dev/ttyUSB0\"";
    // The time left goes before the text is cut.
    EXPECT_EQ(TPortLineLayout({f}, 51).line(f),
              "  0%  ttyUSB0  Start at serial port \"/dev/ttyUSB0\"");
    EXPECT_EQ(TPortLineLayout({f}, 39).line(f), "  0%  ttyUSB0  Start at serial port ...");
}

TEST(LiveLines, FoldWhenTheScreenIsTooSmall) {
    const std::vector<std::string> lines{"a", "b", "c", "d", "e"};
    const std::vector<bool> running{false, true, true, false, true};
    struct Case {
        std::size_t room;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {5, {"a", "b", "c", "d", "e"}},
        // Those still running first, in their order; the last row counts the rest.
        {4, {"b", "c", "e", "+2 more ended"}},
        {3, {"b", "c", "+1 more running, 2 more ended"}},
        {1, {"+3 more running, 2 more ended"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldedLines(lines, running, c.room, 79), c.shown) << c.room;
}

// The live area drawn again and again, text printed above it, and the
// terminal made narrower in between, as a reflowing terminal shows it.
TEST(LiveLines, DrawnOverInPlaceAlsoAfterTheTerminalGotNarrower) {
    TVtScreen vt(60, 8);
    TTermSize size{60, 8};
    std::ostringstream err;
    TLiveArea area(err, [&size] { return size; });
    auto show = [&] {
        vt.feedWritten(err.str());
        err.str("");
    };
    auto lines = [](int n, char c) {
        std::vector<std::string> l;
        for (int i = 0; i < n; ++i)
            l.push_back(std::string(1, c) + std::to_string(i) + std::string(70, c));
        return l;
    };
    for (char c = 'a'; c < 'e'; ++c) {
        area.draw(lines(3, c));
        show();
    }
    area.clear();
    err << "note one\n";
    area.draw(lines(3, 'e'));
    show();
    // Narrower: the lines drawn at 60 columns take two rows each now.
    size = {40, 8};
    vt.resize(40, 8);
    area.draw(lines(2, 'f'));
    show();
    area.clear();
    err << "note two\n";
    area.draw(lines(2, 'g'));
    show();

    EXPECT_EQ(vt.autoWraps(), 0);
    const std::vector<std::string> expected{"note one", "note two", "g0" + std::string(37, 'g'),
                                            "g1" + std::string(37, 'g')};
    EXPECT_EQ(vt.history(), expected) << vt.historyText();
    // Too many lines for the screen: the area keeps to its rows above the
    // cursor's; the notes went up into the scrollback, no live line did.
    area.draw(lines(20, 'h'));
    show();
    EXPECT_EQ(vt.autoWraps(), 0);
    EXPECT_EQ(vt.scrollback(), (std::vector<std::string>{"note one", "note two"}));
    EXPECT_EQ(vt.screen()[6], "h6" + std::string(37, 'h'));
    EXPECT_EQ(vt.screen()[7], "");
}

// A station's notes name their port as its result line does, also when it
// is the last port on the screen and its live line is gone.
TEST(LiveLines, ANoteNamesItsPortAsItsResultLineDoes) {
    TFakeClock clock;
    TScreenSetup setup;
    setup.terminal = true;
    setup.station = true;
    setup.clock = &clock;
    setup.size = [] { return TTermSize{40, 12}; };
    std::ostringstream out, err;
    const auto screen = makeRunScreen(setup, out, err);
    const std::string folder = "/tmp/loggers/logger-with-a-long-name-";
    IPortOutput& first = screen->addPort(folder + "1");
    IPortOutput& second = screen->addPort(folder + "2");
    for (auto [port, output] : {std::pair{1, &first}, std::pair{2, &second}}) {
        TPortResult r = result(folder + std::to_string(port), cOutcomes[3]);
        r.outcome.hint = "Look.";
        output->finished(r);
        TVtScreen vt(40, 12);
        vt.feedWritten(err.str());
        err.str("");
        std::smatch m;
        const auto history = vt.history();
        std::string resultLabel, noteLabel;
        for (const auto& row : history) {
            if (std::regex_match(row, m, std::regex(R"(\d\d:\d\d:\d\d  FAIL  (\S+) .*)")))
                resultLabel = m[1];
            if (std::regex_match(row, m, std::regex(R"(tarvek2-cli: (\S*): Look\.)")))
                noteLabel = m[1];
        }
        EXPECT_FALSE(resultLabel.empty()) << vt.historyText();
        EXPECT_EQ(noteLabel, resultLabel) << vt.historyText();
    }
}

TEST(TerminalSummary, OneLineAPortWithTheWordFirst) {
    std::vector<TPortResult> several, longNames;
    for (const TOutcome& o : cOutcomes) {
        several.push_back(result("/dev/ttyUSB" + std::to_string(several.size()), o));
        longNames.push_back(
            result(cById + std::to_string(10 + longNames.size()) + "-if00-port0", o));
    }
    for (const auto* results : {&several, &longNames})
        for (const std::size_t maxLength : {199u, 79u, 59u}) {
            SCOPED_TRACE(results->front().port + " at " + std::to_string(maxLength));
            const auto lines = linesOf(terminalSummary(*results, maxLength));
            ASSERT_EQ(lines.size(), results->size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const TPortResult& r = (*results)[i];
                EXPECT_LE(lines[i].size(), maxLength) << lines[i];
                EXPECT_EQ(lines[i].rfind(resultWord(r) + "  ", 0), 0u) << lines[i];
                // The outcome whole where the width leaves room for it, else
                // cut where it says so.
                const std::string& outcome = r.outcome.rendering.text;
                const bool whole = lines[i].find(outcome) != std::string::npos;
                const bool cut =
                    lines[i].size() >= 3 && lines[i].compare(lines[i].size() - 3, 3, "...") == 0;
                EXPECT_TRUE(whole || cut) << lines[i];
                if (maxLength >= 79 && outcome.size() <= 43) {
                    EXPECT_TRUE(whole) << lines[i];
                }
            }
        }
    // Wide enough: every field, in columns.
    const auto wide = linesOf(terminalSummary(several, 199));
    EXPECT_EQ(wide[0], "PASS       /dev/ttyUSB0  Tarvek2 A10e WLAN UART  V2.08  5:12  "
                       "Update Tarvek2 V2.08 succesfully completed.");
    EXPECT_EQ(wide[1].find("Process cancelled!"), wide[0].find("Update Tarvek2"));
}

TEST(TextWrap, BreaksBetweenWordsWithinTheWidth) {
    struct Case {
        const char* text;
        std::size_t maxLength, indent;
        const char* lead;
        const char* wrapped;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 11, 2, "  ", "  aaa bbb\n  ccc"},
        {"aaa bbb ccc", 8, 4, "", "aaa bbb\n    ccc"},
        {"the note", 30, 4, "tarvek2-cli: ", "tarvek2-cli: the note"},
        {"abcdefghij", 6, 2, "  ", "  abcd\n  efgh\n  ij"}, // a word too long is cut
        {"", 10, 2, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrappedText(c.text, c.maxLength, c.indent, c.lead), c.wrapped) << c.text;
}

TEST(CancelNote, NamesTheRequestThatCameAndHowToQuitAtOnce) {
    struct Case {
        TStopRequest request;
        const char* begins;
        const char* ends; // empty: no way to quit at once is offered
    };
    const Case cases[] = {
        {TStopRequest::ctrlC, "cancelling: ", " Press Ctrl-C again to quit at once."},
        {TStopRequest::terminate,
         "cancelling (SIGTERM): ", " A second SIGTERM or a Ctrl-C quits at once."},
        {TStopRequest::hangup,
         "cancelling (SIGHUP: the terminal closed): ", " A SIGTERM or a Ctrl-C quits at once."},
        {TStopRequest::systemEnd,
         "cancelling (the console window closed, a log-off or a "
         "shutdown): ",
         ""},
    };
    for (const Case& c : cases)
        for (const bool several : {false, true}) {
            const std::string note = cancelNote(several, c.request);
            EXPECT_EQ(note.rfind(c.begins, 0), 0u) << note;
            EXPECT_NE(note.find(several ? "every session stops" : "the session stops"),
                      std::string::npos)
                << note;
            const std::string end = *c.ends ? c.ends : "port.";
            EXPECT_EQ(note.substr(note.size() - end.size()), end) << note;
        }
}

TEST(ColumnTable, EachColumnAsWideAsItsWidestCell) {
    EXPECT_EQ(columnTable({{"port", "exit", "outcome"}, {"/dev/ttyUSB0", "0", "done"}}),
              "port          exit  outcome\n"
              "/dev/ttyUSB0  0     done\n");
}

// Several ports on a terminal, through the whole command: what the
// terminal shows of standard error holds no live line once the run ended,
// nothing ever wider than the terminal; standard output the summary, one
// line a port, and the tally.
TEST(TerminalResult, SeveralPortsOnATerminal) {
    TSharedFakeClock clock;
    TBench bench;
    std::atomic<bool> cancel{false};
    std::ostringstream out, err;
    TUpdateOptions o;
    o.ports = {"COM1", "COM2", cById + "07-if00-port0"};
    bench.add("COM1");
    TScriptedIdentity other;
    other.updateInfo = 0x1234;
    bench.add("COM2", other);
    TCommandEnv env{out, err, [] { return false; }, "SOURCE", true, cancel, {}};
    env.seams.clock = &clock;
    env.seams.opener = bench.opener();
    env.seams.idleEvery = std::chrono::milliseconds(5);
    env.seams.width = 80;
    env.seams.rows = 24;
    EXPECT_EQ(runSessionCommand(o, env), cEX_UPID_MISMATCH);

    TVtScreen vt(80, 24);
    vt.feedWritten(err.str());
    EXPECT_EQ(vt.autoWraps(), 0) << vt.historyText();
    static const std::regex live(R"( {0,2}\d{1,3}%  .*)");
    for (const auto& row : vt.history())
        EXPECT_FALSE(std::regex_match(row, live)) << row;
    EXPECT_NE(err.str().find(" 0%  COM1"), std::string::npos);

    const auto lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_EQ(lines[0].rfind("PASS  COM1", 0), 0u) << out.str();
    EXPECT_EQ(lines[1].rfind("FAIL  COM2", 0), 0u) << out.str();
    EXPECT_EQ(lines[2].rfind("FAIL  ", 0), 0u) << out.str();
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(1 PASS, 2 FAIL, 0 CANCELLED in \d+ s)")))
        << lines[3];
    for (const auto& l : lines)
        EXPECT_LE(l.size(), 79u) << l;
}

} // namespace
