// Every word the desktop windows show of their own, in one table: captions,
// control texts, menu entries, column headers, and the texts only one of the
// programs shows (see desktop/uPlatformExtras.h).  The texts of a session
// (report lines, the status bar, messages, questions) are the controller's.
// Texts here break lines with a plain "\n"; each toolkit converts where its
// controls need another break (the Win32 edit control: "\r\n").
#pragma once

#include <string>

enum class TTextId {
    none, // a control without a text of its own
    appTitle,
    menuInfo,
    menuFirmware,
    menuFileVersion,
    about, // the menu entry and the caption of its window
    menuExit,
    portLabel,
    progress, // the progress bar's name (the bar itself shows the percent)
    update,
    file,
    close,
    cancel,
    readInfoOnly,
    ok,
    yes,
    no,
    reportCaption,
    messageCaption,
    overviewCaption,
    confirmCaption,
    columnFirmware,
    columnVersion,
    columnPlatform,
    columnPrint,
    columnDate,
    columnBl,
    qtVersion,      // the Qt program's About: "Qt " and the version it runs on
    shutdownReason, // the Win32 program: why a shutdown waits while an update runs
    stationTitle,   // the station window
    cancelAll,
    exit,
    watching, // before the ports the station watches
    columnPort,
    columnLogger,
    columnImage,
    columnProgress,
    columnTimeLeft,
    columnResult,
    columnTime,
    stationShutdownReason, // the Win32 station: why a shutdown waits while a row runs
    stationList,           // the rows' list, by the name it is read out by
    tally,                 // the tally line, likewise
    usbPorts,              // the ports watched without "ports:"
};

// The text of id (empty for TTextId::none).
const char* desktopText(TTextId id);
// The same, for the Qt and Win32 calls that take a std::string.
std::string desktopString(TTextId id);

// A text of the system as a window shows it: every "\r\n" (the break the
// questions and messages carry) and every lone "\r" becomes "\n".
std::string plainLines(const std::string& text);
