// What the main window's buttons and menu entries do, for both desktop
// programs: each one's command from the description, run only while the
// view shows and enables it.
#include "controller/uUpdateController.h"
#include "desktop/uCommands.h"
#include "desktop/uMainWindowDesign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A controller's front end that answers "Yes" and notes the sessions.
class TQuietFrontEnd final : public IUpdateFrontEnd, public INotifySink {
  public:
    void render(const TControllerState&) override {}
    void addReport(const TReportLine&) override {}
    void clearReport() override {}
    void showInfo(const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    void beep() override {}
    void startTimer(int) override {}
    void stopTimer() override {}
    INotifySink& notifySink() override { return *this; }
    void post(const TNotification&) override {}
};

// The window's side: notes what it was asked to do.
class TNotedWindow final : public IWindowActions {
  public:
    std::string controlText(TControlId id) const override {
        return id == cIdPort ? "COM5" : std::string();
    }
    bool isChecked(TControlId) const override { return true; }
    std::string chooseImageFile() override {
        done.push_back("choose");
        return {}; // the operator cancelled the dialog
    }
    void closeWindow() override { done.push_back("close"); }
    void showOverview() override { done.push_back("overview"); }
    void showAbout() override { done.push_back("about"); }
    std::vector<std::string> done;
};

TMainView everything() {
    TMainView v;
    v.holds.fill(true);
    return v;
}

} // namespace

TEST(Commands, EachControlDoesWhatItsEntrySays) {
    const struct {
        TControlId id;
        std::vector<std::string> done;
    } cases[] = {
        {cIdClose, {"close"}},     {cIdMenuExit, {"close"}}, {cIdMenuFirmware, {"overview"}},
        {cIdMenuAbout, {"about"}}, {cIdFile, {"choose"}},    {cIdMenuFileVersion, {"choose"}},
        {cIdPortLabel, {}},        {cIdStatus, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TQuietFrontEnd fe;
        TUpdateController controller(fe, {});
        TNotedWindow window;
        runCommand(c.id, everything(), controller, window);
        EXPECT_EQ(window.done, c.done);
        EXPECT_FALSE(controller.state().busy()); // a cancelled file dialog starts nothing
    }
}

TEST(Commands, UpdateStartsASessionOnThePortBoxsPortWithReadInfoOnly) {
    std::vector<TSessionContext> started;
    TControllerSetup setup;
    setup.commThreadClass = [&started](TSessionContext c) -> std::unique_ptr<TCommThread> {
        started.push_back(c);
        return nullptr;
    };
    TQuietFrontEnd fe;
    TUpdateController controller(fe, std::move(setup));
    TNotedWindow window;
    TMainView view = everything();
    view[TCondition::readInfoOnlyShown] = false; // a hidden box counts as unchecked
    runCommand(cIdUpdate, view, controller, window);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].sPort, "COM5");
    EXPECT_FALSE(started[0].settings.bInfoOnly);
    controller.endSession();

    runCommand(cIdUpdate, everything(), controller, window);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(started[1].settings.bInfoOnly);
    controller.endSession();
}

// A click that was on its way when the view changed does nothing.
TEST(Commands, NothingRunsWhereTheViewHidesOrDisablesIt) {
    const struct {
        TControlId id;
        TCondition off;
        bool runs;
    } cases[] = {
        {cIdUpdate, TCondition::updateEnabled, false}, // busy
        {cIdUpdate, TCondition::fileShown, true},
        {cIdFile, TCondition::fileShown, false},
        {cIdFile, TCondition::fileEnabled, false},
        {cIdMenuFileVersion, TCondition::fileShown, false},
        {cIdMenuFileVersion, TCondition::fileEnabled, false},
        {cIdMenuFileVersion, TCondition::updateEnabled, true},
        {cIdClose, TCondition::closeShown, false}, // "Cancel" in its place
        {cIdMenuExit, TCondition::closeShown, true},
        {cIdMenuFirmware, TCondition::fileEnabled, true}, // the overview only reads
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + ", condition " + std::to_string(int(c.off)));
        int sessions = 0;
        TControllerSetup setup;
        setup.commThreadClass = [&sessions](TSessionContext) -> std::unique_ptr<TCommThread> {
            ++sessions;
            return nullptr;
        };
        TQuietFrontEnd fe;
        TUpdateController controller(fe, std::move(setup));
        TNotedWindow window;
        TMainView view = everything();
        view[c.off] = false;
        runCommand(c.id, view, controller, window);
        EXPECT_EQ(!window.done.empty() || sessions > 0, c.runs);
        if (sessions > 0) controller.endSession();
    }
}
