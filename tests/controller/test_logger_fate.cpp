// What became of the logger, as the controller tells it at the end of a run:
// whether it was switched into its bootloader, how many records it took and
// where it waits.  Real sessions against the scripted logger on a fake clock,
// one case per way a run ends.
#include "controller/uUpdateController.h"
#include "fake_clock.h"
#include "fake_front_end.h"
#include "images/uImageCheck.h"
#include "scripted_logger.h"
#include "session/uExceptions1V0.h"
#include "session/uTarvekCommThread.h"
#include "write_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using TEntry = TBootloaderEntry;
using TPlace = TLoggerPlace;

struct FateCase {
    const char* name;
    std::function<void(TScriptedIdentity&)> identity; // the logger as it starts; may be empty
    // Called with every exchange; may change the answer or press "Cancel".
    std::function<void(TExchange&, TScriptedLogger&, TUpdateController&)> fault;
    bool infoOnly;
    int maxRestarts;
    TNotification final;
    TEntry entry;
    TPlace place;
    bool writingBegun;
    // Records the logger took, exactly; -1 stands for all of the image's,
    // -2 for all but the last (the vector table's).
    int records;
    bool restartUnconfirmed;
    std::int32_t versionAfter = -1; // the restarted logger's version; -1 it did not answer
    int opens = 0;                  // the port vanishes after this many opens; 0 never
};

// The record (0-based, in the order sent) at which "Cancel" is pressed.
constexpr int kCancelAt = 600;

void silence(TExchange& e) {
    e.answer.clear();
}

class LoggerFate : public ::testing::TestWithParam<FateCase> {};

TEST_P(LoggerFate, IsToldExactlyFromTheNotificationsAtEveryEnd) {
    const FateCase& c = GetParam();
    TFakeClock clock;
    TScriptedIdentity id;
    if (c.identity) c.identity(id);
    TScriptedLogger logger{clock, id};
    TFakeFrontEnd fe;
    TControllerSetup setup;
    setup.options = readProgramOptions({"tarvek2-cli"}, false);
    setup.policy.askQuestions = false;
    setup.policy.maxRestarts = c.maxRestarts;
    setup.clock = &clock;
    setup.opener = logger.opener();
    if (c.opens > 0)
        setup.opener = [&, open = logger.opener()](const std::string& port, int baud,
                                                   TPortProblem& problem) -> TPortHandle {
            if (logger.opens < c.opens) return open(port, baud, problem);
            return TScriptedLogger::failingOpener()(port, baud, problem);
        };
    setup.commThreadClass = [](TSessionContext context) -> std::unique_ptr<TCommThread> {
        CommThreadClass(std::move(context))->Execute();
        return nullptr;
    };
    TUpdateController controller(fe, std::move(setup));
    if (c.fault) logger.fault = [&](TExchange& e) { c.fault(e, logger, controller); };
    ASSERT_TRUE(controller.updateClicked("COM5", c.infoOnly));
    while (fe.outcomes.empty() && fe.pump(controller) > 0)
        if (controller.restartPending()) controller.timerElapsed();
    ASSERT_EQ(fe.outcomes.size(), 1u);
    const TSessionOutcome& o = fe.outcomes[0];
    EXPECT_EQ(o.final, c.final);

    const TLoggerFate& f = o.fate;
    EXPECT_EQ(f.bootloader, c.entry);
    EXPECT_EQ(f.place, c.place);
    EXPECT_EQ(f.writingBegun, c.writingBegun);
    EXPECT_EQ(f.restartUnconfirmed, c.restartUnconfirmed);
    // The image's records: its data records, the vector table's among them.
    const TImageCheckResult image = summarizeCheck(TFWCatalog().getFWImage(1)->checked());
    EXPECT_EQ(f.recordsTotal, c.writingBegun ? image.dataRecords : 0);
    EXPECT_EQ(f.recordsWritten, c.records < 0 ? f.recordsTotal + 1 + c.records : c.records);
    // What the restarted logger reported.
    EXPECT_EQ(f.versionAfter, c.versionAfter);
    EXPECT_EQ(f.classAfter, c.versionAfter < 0 ? 0xFFFF : id.classAfterRestart);
    // The image chosen stays known, also where a later session chose none.
    if (c.writingBegun) {
        EXPECT_EQ(o.selectedFW, 1);
        EXPECT_EQ(o.image.slot, 1);
    }
    EXPECT_EQ(controller.state().fate, f);
}

// The echo of the record-th record written (1-based) never comes: the
// session ends there, and each restart meets the same silence there.
auto silentAt(int record) {
    const std::uint16_t block = blocksInWriteOrder(1).at(static_cast<std::size_t>(record - 1));
    return [block](TExchange& e, TScriptedLogger&, TUpdateController&) {
        if (e.kind == TExchange::dataRecord && e.block == block) silence(e);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Controller, LoggerFate,
    ::testing::Values(
        FateCase{"success",
                 {},
                 {},
                 false,
                 0,
                 {cNT_DONE, 0},
                 TEntry::switched,
                 TPlace::application,
                 true,
                 -1,
                 false,
                 0x0208},
        // The class decides the outcome; the version is told as it is.
        FateCase{"success_with_the_old_version",
                 [](TScriptedIdentity& id) { id.versionAfterRestart = 0x0207; },
                 {},
                 false,
                 0,
                 {cNT_DONE, 0},
                 TEntry::switched,
                 TPlace::application,
                 true,
                 -1,
                 false,
                 0x0207},
        // Cancelled halfway: exactly the records echoed, the one on the line
        // when "Cancel" came among them.
        FateCase{"cancel_after_some_records",
                 {},
                 [](TExchange& e, TScriptedLogger&, TUpdateController& c) {
                     if (e.kind == TExchange::dataRecord && e.recordIndex == kCancelAt)
                         c.cancelClicked();
                 },
                 false,
                 0,
                 {cNT_ABORT, cEX_CANCELLED},
                 TEntry::switched,
                 TPlace::bootloader,
                 true,
                 kCancelAt + 1,
                 false},
        // The line went silent at the 10th record, in every session.
        FateCase{"silent_at_record_10",
                 {},
                 silentAt(10),
                 false,
                 2,
                 {cNT_REPEAT_COMM, 0},
                 TEntry::switched,
                 TPlace::bootloader,
                 true,
                 9,
                 false},
        // The vector table's record went out, its echo never came: the
        // finish was not sent, the logger waits in its bootloader.
        FateCase{"silent_at_the_vector_table",
                 {},
                 silentAt(2365),
                 false,
                 0,
                 {cNT_REPEAT_COMM, 0},
                 TEntry::switched,
                 TPlace::bootloader,
                 true,
                 -2,
                 false},
        // Silent halfway, and the port is gone when the restart opens it:
        // the records and the image of the session that wrote stay.
        FateCase{"port_vanished_before_the_restart",
                 {},
                 silentAt(1483),
                 false,
                 3,
                 {cNT_ABORT, cEX_PORT_NOT_READY},
                 TEntry::switched,
                 TPlace::bootloader,
                 true,
                 1482,
                 false,
                 -1,
                 1},
        FateCase{"info",
                 {},
                 {},
                 true,
                 0,
                 {cNT_ABORT, cEX_INFO_ONLY},
                 TEntry::switched,
                 TPlace::bootloader,
                 false,
                 0,
                 false},
        FateCase{"info_met_in_its_bootloader",
                 [](TScriptedIdentity& id) { id.inBootloader = true; },
                 {},
                 true,
                 0,
                 {cNT_ABORT, cEX_INFO_ONLY},
                 TEntry::alreadyIn,
                 TPlace::bootloader,
                 false,
                 0,
                 false},
        FateCase{"no_fitting_image",
                 [](TScriptedIdentity& id) { id.updateInfo = 0x1234; },
                 {},
                 false,
                 0,
                 {cNT_ABORT, cEX_UPID_MISMATCH},
                 TEntry::switched,
                 TPlace::bootloader,
                 false,
                 0,
                 false},
        FateCase{"never_answers",
                 {},
                 [](TExchange& e, TScriptedLogger&, TUpdateController&) { silence(e); },
                 false,
                 1,
                 {cNT_REPEAT_COMM, 0},
                 TEntry::notSwitched,
                 TPlace::unknown,
                 false,
                 0,
                 false},
        // The switch went out, the logger said nothing after it.
        FateCase{"silent_after_the_switch",
                 {},
                 [](TExchange& e, TScriptedLogger& l, TUpdateController&) {
                     if (l.switched) silence(e);
                 },
                 false,
                 0,
                 {cNT_REPEAT_COMM, 0},
                 TEntry::maybeSwitched,
                 TPlace::unknown,
                 false,
                 0,
                 false},
        // A restart after a communication error meets it in its bootloader:
        // this run switched it there.
        FateCase{"silent_once_after_the_switch_then_done",
                 {},
                 [](TExchange& e, TScriptedLogger& l, TUpdateController&) {
                     if (l.switched && l.opens == 1) silence(e);
                 },
                 false,
                 1,
                 {cNT_DONE, 0},
                 TEntry::switched,
                 TPlace::application,
                 true,
                 -1,
                 false,
                 0x0208},
        FateCase{"stays_in_its_application",
                 [](TScriptedIdentity& id) { id.staysInApp = true; },
                 {},
                 false,
                 0,
                 {cNT_ABORT, cEX_NO_UPDATE},
                 TEntry::didNotEnter,
                 TPlace::application,
                 false,
                 0,
                 false},
        FateCase{"not_of_the_family",
                 [](TScriptedIdentity& id) { id.appClass = 0x6617; },
                 {},
                 false,
                 0,
                 {cNT_ABORT, cEX_NO_UPDATE},
                 TEntry::notSwitched,
                 TPlace::application,
                 false,
                 0,
                 false},
        // The echo of one record differed: exactly the records before it.
        FateCase{"echo_differs",
                 {},
                 [](TExchange& e, TScriptedLogger&, TUpdateController&) {
                     if (e.kind == TExchange::dataRecord && e.recordIndex == 100)
                         e.answer = TScriptedLogger::record(e.block, 0x00,
                                                            std::vector<std::uint8_t>(64, 0x22));
                 },
                 false,
                 0,
                 {cNT_ABORT, cEX_PROG_REPEAT},
                 TEntry::switched,
                 TPlace::bootloader,
                 true,
                 100,
                 false},
        // Cancelled in the wait for the restart: the finish went out.
        FateCase{"cancel_after_the_finish",
                 {},
                 [](TExchange& e, TScriptedLogger&, TUpdateController& c) {
                     if (e.kind == TExchange::blCommand && e.command == 0x33) c.cancelClicked();
                 },
                 false,
                 0,
                 {cNT_ABORT, cEX_CANCELLED},
                 TEntry::switched,
                 TPlace::unknown,
                 true,
                 -1,
                 true},
        // The restarted logger still answers from its bootloader.
        FateCase{"restarted_into_its_bootloader",
                 [](TScriptedIdentity& id) {
                     id.classAfterRestart = 0xC802;
                     id.versionAfterRestart = 0x0300;
                 },
                 {},
                 false,
                 0,
                 {cNT_ABORT, cEX_UPDATE_FAILED},
                 TEntry::switched,
                 TPlace::bootloader,
                 true,
                 -1,
                 false,
                 0x0300},
        // The restarted logger runs an application of another class.
        FateCase{"restarted_with_another_class",
                 [](TScriptedIdentity& id) { id.classAfterRestart = 0x6617; },
                 {},
                 false,
                 0,
                 {cNT_ABORT, cEX_UPDATE_FAILED},
                 TEntry::switched,
                 TPlace::application,
                 true,
                 -1,
                 false,
                 0x0208}),
    [](const auto& info) { return std::string(info.param.name); });

// Where no restart is left, the outcome says why the run ended, as the
// restart it names does not come; the report keeps the session's own line.
TEST(LoggerFateTexts, NoRestartLeftEndsWithAnAbortedTextOfItsOwn) {
    struct Case {
        TNotification final;
        const char* outcome;
        const char* report;
    };
    for (const Case& c :
         {Case{{cNT_REPEAT_COMM, 0}, cNoAnswerText, "Repeat update because communication error!"},
          Case{{cNT_ABORT, cEX_PROG_REPEAT},
               cEchoDifferedText,
               "Repeat because programming error!"}}) {
        SCOPED_TRACE(c.outcome);
        TFakeFrontEnd fe;
        TControllerSetup setup;
        setup.policy.askQuestions = false;
        setup.policy.maxRestarts = 0;
        setup.commThreadClass = [](TSessionContext) { return std::unique_ptr<TCommThread>(); };
        TUpdateController controller(fe, std::move(setup));
        ASSERT_TRUE(controller.updateClicked("COM5", false));
        controller.notify(c.final);
        ASSERT_EQ(fe.outcomes.size(), 1u);
        EXPECT_TRUE(fe.outcomes[0].restartsUsedUp);
        EXPECT_EQ(fe.outcomes[0].rendering.text, c.outcome);
        EXPECT_NE(std::find(fe.calls.begin(), fe.calls.end(), std::string("R:") + c.report),
                  fe.calls.end());
        EXPECT_EQ(fe.calls.back(), "ended");
    }
}

} // namespace
