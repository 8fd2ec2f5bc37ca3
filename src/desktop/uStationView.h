// What the station window shows of the station (station/stationDesk.h): a
// row's cells in the order of the window's columns, the line of the ports it
// watches, a row's report.  Both desktop programs show these texts alone.
#pragma once

#include "station/stationDesk.h"

#include "desktop/uControlIds.h"

#include <functional>
#include <string>
#include <vector>

enum TStationColumn : int {
    cColPort,
    cColLogger,
    cColImage,
    cColProgress, // the bar; its text is the percent
    cColTimeLeft,
    cColResult,
    cColTime,
};

std::vector<std::string> stationCells(const TStationRow& row);
// "Watching: COM11, COM12", or without patterns the USB serial ports.
std::string watchingText(const std::vector<std::string>& patterns);
// The tally and where results.csv goes.
std::string tallyLineText(const TStationDesk& desk);
// A row's report, a line each.
std::string rowReportText(const TStationRow& row);
// A click on a control of the station window: "Cancel all" cancels every
// row that runs or waits (while there is one), "Exit" asks the window to
// close (closeWindow: its own guard asks and waits).
void runStationCommand(TControlId id, TStationDesk& desk, const std::function<void()>& closeWindow);
