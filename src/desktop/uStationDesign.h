// The station window: the production desk.  Loggers are updated as they are
// plugged in, each port a row of the list (port, logger, image, progress,
// time left, result, time of day); below it "Cancel all", "Exit", the tally
// with the place of results.csv, and the ports watched.  Pixels at 96 per
// inch; sizable, centred on the screen.  A row opens its logger's report, a
// window of its own.
#pragma once

#include "desktop/uWindowDescription.h"

inline constexpr TControl cStationControls[] = {
    {.id = cIdRows,
     .kind = TControlKind::listView,
     .text = TTextId::stationList,
     .name = "lvRows",
     .dock = TDock::fill},
    {.id = cIdCancelAll,
     .kind = TControlKind::button,
     .text = TTextId::cancelAll,
     .name = "btnCancelAll",
     .place = {8, 10, 100, 28},
     .dock = TDock::strip,
     .enabled = TCondition::stationBusy,
     .command = TCommand::cancelAll},
    {.id = cIdExit,
     .kind = TControlKind::button,
     .text = TTextId::exit,
     .name = "btnExit",
     .place = {116, 10, 100, 28},
     .dock = TDock::strip,
     .command = TCommand::close},
    {.id = cIdTally,
     .kind = TControlKind::label,
     .text = TTextId::tally,
     .name = "lblTally",
     .place = {232, 6, 760, 18},
     .dock = TDock::strip},
    {.id = cIdWatching,
     .kind = TControlKind::label,
     .text = TTextId::watching,
     .name = "lblWatching",
     .place = {232, 26, 760, 18},
     .dock = TDock::strip},
};

// The columns, in the order of a row's cells (stationCells()).
inline constexpr TTextId cStationColumnTexts[] = {
    TTextId::columnPort,     TTextId::columnLogger, TTextId::columnImage, TTextId::columnProgress,
    TTextId::columnTimeLeft, TTextId::columnResult, TTextId::columnTime,
};

// The column widths, in pixels at 96 per inch: each header fits in both
// programs' fonts; the result takes what is left of the list's width.
inline constexpr int cStationColumnWidths[] = {90, 175, 215, 90, 72, 278, 60};

inline constexpr TWindowDescription cStationWindow{
    .name = "frmStation",
    .caption = TTextId::stationTitle,
    .frame = {.resizable = true, .systemMenu = true, .minimiseBox = true, .maximiseBox = true},
    .placement = TPlacement::centredOnScreen,
    .units = TUnits::pixels96,
    .client = {1000, 380},
    .stripHeight = 50,
    .margin = 6,
    .controls = cStationControls,
    .columns = cStationColumnTexts,
};

// A row's report: its lines in a text box, "OK" below.  Sizable, centred.
inline constexpr TControl cRowReportControls[] = {
    {.id = cIdMemo,
     .kind = TControlKind::textBox,
     .text = TTextId::reportCaption,
     .name = "Memo1",
     .dock = TDock::fill},
    {.id = cIdOk,
     .kind = TControlKind::button,
     .text = TTextId::ok,
     .name = "Button1",
     .place = {6, 7, 93, 26},
     .dock = TDock::strip,
     .isDefault = true},
};

inline constexpr TWindowDescription cRowReportWindow{
    .name = "frmRowReport",
    .caption = TTextId::reportCaption,
    .frame = {.dialog = true, .resizable = true, .systemMenu = true},
    .placement = TPlacement::centredOnScreen,
    .units = TUnits::pixels96,
    .client = {640, 400},
    .stripHeight = 40,
    .margin = 6,
    .controls = cRowReportControls,
};
