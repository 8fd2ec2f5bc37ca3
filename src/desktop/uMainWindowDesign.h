// The main window: the operator picks the port, starts an update with
// "Update" (or from an image file with "File"), cancels it, and reads the
// progress and the status.  In design units (120 per inch); not resizable;
// its client area is the upper panel, topped by a thin line under the menu,
// and the status bar below it.  It opens centred on the screen.
#pragma once

#include "desktop/uWindowDescription.h"

inline constexpr TSize cMainPanel{441, 201};

// "Close" and "Cancel" share one place.  "Update" is as wide as they are;
// with "File", "Update" and "File" share the place of one button, each half
// as wide as "Close", "File" cFileGap right of "Update".
inline constexpr int cCloseWidth = 139;
inline constexpr int cFileGap = 8;

inline constexpr TControl cMainControls[] = {
    {.id = cIdLine, .kind = TControlKind::line, .place = {0, 0, cMainPanel.width, 0}},
    {.id = cIdPortLabel,
     .kind = TControlKind::label,
     .text = TTextId::portLabel,
     .name = "Label1",
     .place = {16, 0, 78, 0}, // room for "Comport:"
     .alignedWith = cIdPort},
    {.id = cIdPort,
     .kind = TControlKind::portBox,
     .name = "cbxPort",
     .place = {96, 14, 329, 200},
     .enabled = TCondition::portEnabled},
    {.id = cIdProgress,
     .kind = TControlKind::progressBar,
     .text = TTextId::progress,
     .name = "ProgressBar1",
     .place = {16, 57, 409, 33}},
    {.id = cIdUpdate,
     .kind = TControlKind::button,
     .text = TTextId::update,
     .name = "btnProg",
     .place = {50, 107, cCloseWidth, 41},
     .placeWithFile = {50, 107, cCloseWidth / 2, 41},
     .enabled = TCondition::updateEnabled,
     .command = TCommand::update,
     .isDefault = true},
    {.id = cIdFile,
     .kind = TControlKind::button,
     .text = TTextId::file,
     .name = "btnFile",
     .placeWithFile = {50 + cCloseWidth / 2 + cFileGap, 107, cCloseWidth / 2, 41},
     .shown = TCondition::fileShown,
     .enabled = TCondition::fileEnabled,
     .command = TCommand::file},
    {.id = cIdClose,
     .kind = TControlKind::button,
     .text = TTextId::close,
     .name = "btnClose",
     .place = {250, 107, cCloseWidth, 41},
     .shown = TCondition::closeShown,
     .command = TCommand::close},
    {.id = cIdCancel,
     .kind = TControlKind::button,
     .text = TTextId::cancel,
     .name = "btnCancel",
     .place = {250, 107, cCloseWidth, 41},
     .shown = TCondition::cancelShown,
     .enabled = TCondition::cancelEnabled,
     .command = TCommand::cancel},
    {.id = cIdReadInfoOnly,
     .kind = TControlKind::checkBox,
     .text = TTextId::readInfoOnly,
     .name = "chkReadInfoOnly",
     .place = {32, 168, 200, 0},
     .shown = TCondition::readInfoOnlyShown},
    {.id = cIdStatus, .kind = TControlKind::statusBar, .name = "StatusBar1", .dock = TDock::bottom},
};

// The menu bar's one menu; "Exit" and the close box close the window.
inline constexpr TMenuEntry cMainMenu[] = {
    {cIdMenuFirmware, TTextId::menuFirmware, "menInfoFirmware", TCommand::firmware},
    {cIdMenuFileVersion, TTextId::menuFileVersion, "menInfoFile", TCommand::fileVersion,
     TCondition::fileShown, TCondition::fileEnabled},
    {}, // a separator
    {cIdMenuAbout, TTextId::about, "menInfoAbout", TCommand::about},
    {cIdMenuExit, TTextId::menuExit, "menFileExit", TCommand::close},
};

inline constexpr TWindowDescription cMainWindow{
    .name = "frmMain",
    .caption = TTextId::appTitle,
    .frame = {.systemMenu = true, .minimiseBox = true},
    .placement = TPlacement::centredOnScreen,
    .units = TUnits::designUnits,
    .client = cMainPanel,
    .controls = cMainControls,
    .menuCaption = TTextId::menuInfo,
    .menuName = "menInfo",
    .menu = cMainMenu,
};
