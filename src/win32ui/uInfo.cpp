/*
 * Fills and shows the firmware overview, one list row per catalog entry. Execute runs the steps in
 * a fixed order: it takes the owner's DPI, fills the rows, fits the columns to those rows, and
 * only then sizes and places the window from the resulting client width before running it modally.
 * The window object is created once by the main window and reused at each opening.
 */
#include "win32ui/uInfo.h"

#include "desktop/uOverviewDesign.h"
#include "images/uOverview.h"
#include "win32ui/uDesign.h"
#include "win32ui/uWindowClass.h"

#include <string>
#include <vector>

TfrmInfo::TfrmInfo(HWND hMain, const TFWCatalog& catalog)
    : TDescribedWindow(cOverviewWindow, cOverviewClass, hMain, 0, 0, cOverviewWindow.client.width,
                       cOverviewWindow.client.height),
      FCatalog(catalog) {}

void TfrmInfo::fillRows() {
    HWND list = control(cIdList);
    // The same window serves every opening, so the old rows go first or they would be listed
    // twice.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    for (const TOverviewRow& r : overviewRows(FCatalog)) {
        const auto cells = overviewCells(r);
        // The first cell creates the row; the remaining cells are set on that row by column index.
        insertListRow(list, row, cells[0]);
        for (int c = 1; c < static_cast<int>(cells.size()); ++c)
            setListCell(list, row, c, cells[c]);
        ++row;
    }
}

int TfrmInfo::autoSizeColumns() {
    HWND list = control(cIdList);
    const int columns = static_cast<int>(cOverviewWindow.columns.size());
    // Every column starts from nothing: sized "to its header", a column
    // may otherwise keep (or fill up to) the width it had at the last
    // opening, and the overview grows with every opening.
    for (int c = 0; c < columns; ++c)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, c, 0);
    // Shrinking the list to one pixel wide keeps an autosized last column from stretching to fill
    // the list's present width.
    SetWindowPos(list, nullptr, 0, 0, 1, outerRectOf(list).height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c) {
        // Each column is measured twice, once by its header and once by its cells, and
        // overviewColumnWidth combines the two.
        SendMessageW(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE_USEHEADER);
        const int header = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
        SendMessageW(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
        const int cells = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
        const int width = overviewColumnWidth(header, cells);
        SendMessageW(list, LVM_SETCOLUMNWIDTH, c, width);
        widths.push_back(width);
    }
    return overviewClientWidth(widths);
}

int TfrmInfo::Execute(const TRect& mainOuter) {
    // This comes first so that dpi() matches the owner's monitor for the layout below.
    useOwnersDpi();
    fillRows();
    const int clientW = autoSizeColumns();
    const TOverviewLayout l = overviewLayout(mainOuter, clientW, frameOf(handle()), TScale{dpi()});
    SetWindowPos(handle(), HWND_TOP, l.outer.left, l.outer.top, l.outer.width, l.outer.height,
                 SWP_NOACTIVATE);
    placeChild(control(cIdList), l.list);
    placeChild(control(cIdOk), l.button);
    runModal();
    // The result is IDOK whatever the user did.
    return IDOK;
}
