// The windows' descriptions as both desktop programs lay them out: the main
// window's places, its view of the controller's state, and what every
// window's table must hold so that one entry adds a control to both programs.
#include "controller/uUpdateController.h"
#include "desktop/uControlLayout.h"
#include "desktop/uMainWindowDesign.h"
#include "desktop/uMessageDesign.h"
#include "desktop/uOverviewDesign.h"
#include "desktop/uReportDesign.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr TScale cDesignScale{cDesignUnitsPerInch}; // pixels = design units
const TSize cPanel = cMainWindow.client;

// The toolkit's heights, as a test toolkit would measure them.
int naturalHeight(const TControl& c) {
    switch (c.kind) {
    case TControlKind::portBox:
        return 25;
    case TControlKind::label:
        return 15;
    default:
        return 20;
    }
}

TRect placeIn(bool fileShown, TControlId id, TScale scale = cDesignScale) {
    const TSize panel{scale.du(cPanel.width), scale.du(cPanel.height)};
    return placeOf(cMainWindow, controlPlaces(cMainWindow, panel, scale, fileShown, naturalHeight),
                   id);
}

const TWindowDescription* const cWindows[] = {&cMainWindow, &cReportWindow, &cMessageWindow,
                                              &cOverviewWindow};

bool overlap(const TRect& a, const TRect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

} // namespace

TEST(MainWindowDesign, UpdateAndFileShareThePlaceOfOneButton) {
    EXPECT_EQ(placeIn(false, cIdUpdate), (TRect{50, 107, 139, 41})); // as wide as "Close"
    EXPECT_EQ(placeIn(false, cIdClose), (TRect{250, 107, 139, 41}));
    EXPECT_EQ(placeIn(false, cIdCancel), placeIn(false, cIdClose));

    EXPECT_EQ(placeIn(true, cIdUpdate), (TRect{50, 107, 69, 41}));        // half of "Close"
    EXPECT_EQ(placeIn(true, cIdFile), (TRect{50 + 69 + 8, 107, 69, 41})); // 8 right of "Update"
    EXPECT_EQ(placeIn(true, cIdClose), placeIn(false, cIdClose));
}

TEST(MainWindowDesign, TheToolkitsHeightsAndTheLabelOnThePortBox) {
    for (const TScale scale : {TScale{96}, TScale{144}}) {
        SCOPED_TRACE(scale.pixelsPerInch);
        const TRect box = placeIn(false, cIdPort, scale);
        const TRect label = placeIn(false, cIdPortLabel, scale);
        EXPECT_EQ(box, (TRect{scale.du(96), scale.du(14), scale.du(329), 25})); // closed
        EXPECT_EQ(label.height, 15);
        EXPECT_EQ(label.top, box.top + (25 - 15) / 2); // its text level with the box's
        EXPECT_EQ(label.left, scale.du(16));
        EXPECT_EQ(placeIn(false, cIdReadInfoOnly, scale).height, 20);
        // The line under the menu: the panel's width, two pixels at any scale.
        EXPECT_EQ(placeIn(false, cIdLine, scale), (TRect{0, 0, scale.du(cPanel.width), 2}));
        EXPECT_EQ(placeIn(false, cIdStatus, scale), TRect{}); // the toolkit's own place
    }
}

TEST(MainWindowDesign, UnitsScaleToTheScreenLikeTheSystem) {
    const struct {
        int ppi;
        int designUnits;
        int pixels;
    } cases[] = {
        {96, 441, 353},  // 352.8
        {96, 201, 161},  // 160.8
        {96, 10, 8},     // the design's 10 units at Qt's 96
        {120, 441, 441}, // the design's own resolution
        {144, 69, 83},   // 82.8
        {96, 5, 4},      // 4.0
        {96, 3, 2},      // 2.4
        {96, -5, -4},    // rounds away from zero, as MulDiv
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ppi) + " ppi, " + std::to_string(c.designUnits));
        EXPECT_EQ(TScale{c.ppi}.du(c.designUnits), c.pixels);
    }
    EXPECT_EQ(TScale{96}.px(37), 37);
    EXPECT_EQ(TScale{144}.px(37), 56); // 55.5 rounds up
}

TEST(MainWindowDesign, ViewFollowsThePhaseAndTheMode) {
    TControllerState idle;
    idle.mode = TMode::internalWithFile;
    TMainView v = mainView(idle);
    using C = TCondition;
    EXPECT_TRUE(v[C::always] && v[C::updateEnabled] && v[C::closeShown] && !v[C::cancelShown]);
    EXPECT_TRUE(v[C::portEnabled] && v[C::fileShown] && v[C::fileEnabled]);
    EXPECT_TRUE(v[C::readInfoOnlyShown] && !v[C::busyCursor]);

    // A session, and the wait before its restart, look the same: "Cancel"
    // stays usable.
    for (const TPhase phase : {TPhase::running, TPhase::waitingToRestart}) {
        v = mainView(phase, TMode::internalWithFile);
        EXPECT_TRUE(!v[C::updateEnabled] && !v[C::closeShown] && v[C::cancelShown]);
        EXPECT_TRUE(v[C::cancelEnabled] && !v[C::portEnabled] && !v[C::fileEnabled]);
        EXPECT_TRUE(v[C::busyCursor] && v[C::fileShown]);
    }

    // "Yes" to closing while busy: the program shows that it is ending
    // until its window is gone, also after the session ended; it does not
    // flash its idle state, and the mode's controls stay as they were.
    v = mainView(TPhase::closing, TMode::internal);
    EXPECT_TRUE(v[C::cancelShown] && !v[C::cancelEnabled] && !v[C::closeShown]);
    EXPECT_TRUE(!v[C::updateEnabled] && !v[C::portEnabled] && !v[C::fileEnabled]);
    EXPECT_TRUE(v[C::busyCursor] && v[C::readInfoOnlyShown] && !v[C::fileShown]);
}

// What lets one entry add a control to both programs: each window's ids and
// names tell its controls apart, a label's control exists, a window with
// buttons has one default button, and in every state the controls shown lie on the panel
// without covering each other.
TEST(WindowDescriptions, EveryTableIsWellFormed) {
    for (const TWindowDescription* w : cWindows) {
        SCOPED_TRACE(w->name);
        std::set<int> ids;
        std::set<std::string> names;
        int defaults = 0;
        int buttons = 0;
        for (const TControl& c : w->controls) {
            buttons += c.kind == TControlKind::button;
            EXPECT_TRUE(ids.insert(c.id).second) << c.id;
            if (*c.name) {
                EXPECT_TRUE(names.insert(c.name).second) << c.name;
            }
            if (c.alignedWith != cIdNone) {
                EXPECT_NE(findControl(*w, c.alignedWith), nullptr);
            }
            if (c.kind == TControlKind::button || c.kind == TControlKind::checkBox ||
                c.kind == TControlKind::label) {
                EXPECT_NE(std::string(desktopText(c.text)), "") << c.id;
            }
            defaults += c.isDefault;
        }
        for (const TMenuEntry& e : w->menu) {
            if (e.id != cIdNone) {
                EXPECT_TRUE(ids.insert(e.id).second) << e.id;
            }
        }
        EXPECT_EQ(defaults, buttons > 0 ? 1 : 0);
        EXPECT_NE(std::string(desktopText(w->caption)), "");
    }

    for (const bool file : {false, true}) {
        for (const TPhase phase :
             {TPhase::idle, TPhase::running, TPhase::waitingToRestart, TPhase::closing}) {
            const TMainView v = mainView(phase, file ? TMode::internalWithFile : TMode::internal);
            const std::vector<TRect> places =
                controlPlaces(cMainWindow, cPanel, cDesignScale, file, naturalHeight);
            const TRect panel{0, 0, cPanel.width, cPanel.height};
            for (std::size_t i = 0; i < places.size(); ++i) {
                const TControl& a = cMainWindow.controls[i];
                if (a.dock == TDock::bottom || !v[a.shown]) continue;
                EXPECT_TRUE(places[i].left >= 0 && places[i].top >= 0 &&
                            places[i].right() <= panel.width && places[i].bottom() <= panel.height)
                    << a.name;
                for (std::size_t j = i + 1; j < places.size(); ++j) {
                    const TControl& b = cMainWindow.controls[j];
                    if (b.dock == TDock::bottom || !v[b.shown]) continue;
                    EXPECT_FALSE(overlap(places[i], places[j])) << a.name << " and " << b.name;
                }
            }
        }
    }
}
