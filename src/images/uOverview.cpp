/*
 * Builds the firmware overview's rows from image headers, one per catalog slot, with each header
 * value in display form and the date's control characters escaped.
 */
#include "images/uOverview.h"

#include "images/uImageNames.h"
#include "images/uShownText.h"

TOverviewRow overviewRow(const TBl3FileHeader& h) {
    return {getClassName(h.vorn_class, h.vorn_print),
            versionNumber(h.vorn_verH, h.vorn_verL),
            getPlatformName(h.vorn_platform),
            getPrintName(h.vorn_print),
            shownText(h.vorn_date),
            bootloaderVersion(h)};
}

std::array<std::string, 6> overviewCells(const TOverviewRow& r) {
    return {r.firmware, r.version, r.platform, r.print, r.date, r.bl};
}

std::vector<TOverviewRow> overviewRows(const TFWCatalog& catalog) {
    std::vector<TOverviewRow> rows;
    // Slot 0 is listed only while it is the selected one, and then as the first row.
    if (catalog.iSelectedFW.load() == 0) rows.push_back(overviewRow(catalog.getFWHeader(0)));
    // Built-in slots run from getFWCount down to 1, so the highest slot comes first.
    for (int i = TFWCatalog::getFWCount(); i >= 1; --i)
        rows.push_back(overviewRow(catalog.getFWHeader(i)));
    return rows;
}
