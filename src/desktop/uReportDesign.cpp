/*
 * Answers where the report belongs and when it shows; every place and width comes from windowPlace
 * of the report's description given only the main window's outer rectangle.
 */
#include "desktop/uReportDesign.h"

#include "desktop/uWindowPlace.h"

namespace {

TRect docked(const TRect& mainOuter) {
    return windowPlace(cReportWindow, {.mainOuter = mainOuter});
}

} // namespace

TPoint reportDockPlace(const TRect& mainOuter) {
    const TRect r = docked(mainOuter);
    return {r.left, r.top};
}

bool reportNeedsDock(const TRect& reportOuter, const TRect& mainOuter, bool mainMinimised) {
    // A minimised main window never asks for a move, so the report stays put until it comes back.
    if (mainMinimised) return false;
    const TPoint place = reportDockPlace(mainOuter);
    // Only the corner is compared; a report of another width or height still counts as docked.
    return reportOuter.left != place.x || reportOuter.top != place.y;
}

int reportWidth(const TRect& mainOuter) {
    return docked(mainOuter).width;
}

bool reportToShow(bool reportShown, bool idleDone, bool mainMinimised) {
    return reportShown && idleDone && !mainMinimised;
}
