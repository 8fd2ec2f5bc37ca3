// The firmware overview: the images the program can offer, one row each, the
// chosen image file's header first, in a list with six columns that fit
// their contents.  Pixels at 96 per inch.  Modal, with a fixed dialog
// border and a close box; it opens over the main window's top-left corner
// with the main window's outer height; its width follows from the columns.
#pragma once

#include "desktop/uWindowDescription.h"

#include <vector>

inline constexpr TControl cOverviewControls[] = {
    {.id = cIdList,
     .kind = TControlKind::listView,
     .text = TTextId::overviewCaption,
     .name = "ListView1",
     .dock = TDock::fill},
    {.id = cIdOk,
     .kind = TControlKind::button,
     .text = TTextId::ok,
     .name = "Button1",
     .place = {13, 7, 98, 24},
     .dock = TDock::strip,
     .isDefault = true},
};

inline constexpr TTextId cOverviewColumnTexts[] = {
    TTextId::columnFirmware, TTextId::columnVersion, TTextId::columnPlatform,
    TTextId::columnPrint,    TTextId::columnDate,    TTextId::columnBl,
};

inline constexpr TWindowDescription cOverviewWindow{
    .name = "frmInfo",
    .caption = TTextId::overviewCaption,
    .frame = {.dialog = true, .systemMenu = true},
    .placement = TPlacement::overMainCorner,
    .units = TUnits::pixels96,
    .client = {318, 209},
    .stripHeight = 37, // the strip along the bottom that holds "OK"
    .controls = cOverviewControls,
    .columns = cOverviewColumnTexts,
};

// A column is as wide as the wider of its header and its cells, plus
// cOverviewColumnExtra; the client width is the columns' sum plus
// cOverviewWidthExtra.
inline constexpr int cOverviewColumnExtra = 5;
inline constexpr int cOverviewWidthExtra = 30;
int overviewColumnWidth(int headerWidth, int cellsWidth);
int overviewClientWidth(const std::vector<int>& columnWidths);

struct TOverviewLayout {
    TRect outer;  // on the screen
    TRect list;   // in the client area
    TRect button; // in the client area
};
// mainOuter: the main window's outer rectangle; frame: the overview's outer
// size minus its client size.
TOverviewLayout overviewLayout(const TRect& mainOuter, int clientWidth, TSize frame, TScale scale);
