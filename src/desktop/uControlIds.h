// The identifiers of the windows' controls and menu entries.  The Win32
// program gives each control its identifier; the test programs of both
// desktop programs find the controls by them.
#pragma once

enum TControlId : int {
    cIdNone = 0,
    cIdOk = 1,             // "OK" of the message window and the overview (the system's IDOK)
    cIdPort = 101,         // the port box
    cIdProgress = 102,     // the progress bar; its window text is the bar's caption
    cIdUpdate = 103,       // "Update"
    cIdFile = 104,         // "File"
    cIdClose = 105,        // "Close"
    cIdCancel = 106,       // "Cancel"
    cIdReadInfoOnly = 107, // "Read info only"
    cIdStatus = 108,       // the status bar
    cIdPortLabel = 109,    // "Comport:"
    cIdPanel = 110,        // the main window's upper panel, which holds its controls
    cIdLine = 111,         // the thin line under the menu
    cIdMemo = 120,         // the text box of the report and of the message window
    cIdList = 130,         // the list of the overview
    cIdRows = 140,         // the station's rows
    cIdCancelAll = 141,    // "Cancel all"
    cIdExit = 142,         // the station's "Exit"
    cIdTally = 143,        // the station's tally line
    cIdWatching = 144,     // the ports the station watches

    cIdMenuFirmware = 201,    // "Firmware"
    cIdMenuFileVersion = 202, // "File version"
    cIdMenuExit = 203,        // "Exit"
    cIdMenuAbout = 204,       // "About"
};
