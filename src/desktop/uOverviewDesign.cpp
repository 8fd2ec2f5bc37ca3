/*
 * Sizes the overview: column widths from their contents, the client width from their sum, then the
 * outer place from windowPlace and the list's and "OK"'s places inside.
 */
#include "desktop/uOverviewDesign.h"

#include "desktop/uControlLayout.h"
#include "desktop/uWindowPlace.h"

#include <algorithm>
#include <numeric>

int overviewColumnWidth(int headerWidth, int cellsWidth) {
    // E.g. a header 40 wide over cells 55 wide gives 55 + 5 = 60.
    return std::max(headerWidth, cellsWidth) + cOverviewColumnExtra;
}

int overviewClientWidth(const std::vector<int>& columnWidths) {
    // E.g. {60, 50} gives 140; an empty list still gives 30.
    return std::accumulate(columnWidths.begin(), columnWidths.end(), 0) + cOverviewWidthExtra;
}

TOverviewLayout overviewLayout(const TRect& mainOuter, int clientWidth, TSize frame, TScale s) {
    const TWindowDescription& w = cOverviewWindow;
    TOverviewLayout l;
    l.outer = windowPlace(
        w, {.mainOuter = mainOuter, .frame = frame, .content = {clientWidth, 0}, .scale = s});
    // A main window too low for the list keeps at least the strip.
    const int clientH =
        std::max(l.outer.height - frame.height, toPixels(w.units, w.stripHeight, s));
    // The width is the one asked for; only the height comes from the outer rectangle.
    const std::vector<TRect> places = controlPlaces(w, {clientWidth, clientH}, s, false);
    l.list = placeOf(w, places, cIdList);
    l.button = placeOf(w, places, cIdOk);
    return l;
}
