// The firmware overview (desktop/uOverviewDesign.h): the images the program
// can offer, one row each, the chosen image file's header first, in a
// report-style list view whose columns fit their contents.  It only reads
// the catalog.
#pragma once

#include "images/uFWCatalog.h"
#include "win32ui/uDescribedWindow.h"

class TfrmInfo final : public TDescribedWindow {
  public:
    TfrmInfo(HWND hMain, const TFWCatalog& catalog);

    // Fills the list, places the window over the main window's top-left
    // corner (mainOuter: its outer rectangle) with its outer height and a
    // client width of the columns' widths + 30, and shows it modally.
    int Execute(const TRect& mainOuter);

  private:
    void fillRows();
    // Fits the columns (desktop/uOverviewDesign.h); returns the client width.
    int autoSizeColumns();
    const TFWCatalog& FCatalog;
};
