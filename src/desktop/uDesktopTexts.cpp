/*
 * Gives each text id its text by a linear search over one table; an id without a row gets an empty
 * text. plainLines turns every "\r\n" and lone "\r" into "\n" in one pass.
 */
#include "desktop/uDesktopTexts.h"

#include "controller/uUpdateController.h"
#include "images/uOverview.h"

namespace {

struct TTextRow {
    TTextId id;
    const char* text;
};

// The row order does not matter for the lookup, but if an id appeared twice the first row would
// win.
const TTextRow cTexts[] = {
    {TTextId::none, ""},
    {TTextId::appTitle, cAppTitle}, // the controller's: it puts the percent in its place
    {TTextId::menuInfo, cMenuInfoCaption},
    {TTextId::menuFirmware, "Firmware"},
    {TTextId::menuFileVersion, "File version"},
    {TTextId::about, "About"},
    {TTextId::menuExit, "Exit"},
    {TTextId::portLabel, "Comport:"},
    {TTextId::progress, "Progress"},
    {TTextId::update, "Update"},
    {TTextId::file, "File"},
    {TTextId::close, "Close"},
    {TTextId::cancel, "Cancel"},
    {TTextId::readInfoOnly, "Read info only"},
    {TTextId::ok, "OK"},
    {TTextId::yes, "Yes"},
    {TTextId::no, "No"},
    {TTextId::reportCaption, "Report"},
    {TTextId::messageCaption, "Information"},
    {TTextId::overviewCaption, "Overview"},
    {TTextId::confirmCaption, "Confirm"},
    // The overview's headers are the image overview's own (tarvek2-cli
    // prints the same table).
    {TTextId::columnFirmware, cOverviewColumns[0]},
    {TTextId::columnVersion, cOverviewColumns[1]},
    {TTextId::columnPlatform, cOverviewColumns[2]},
    {TTextId::columnPrint, cOverviewColumns[3]},
    {TTextId::columnDate, cOverviewColumns[4]},
    {TTextId::columnBl, cOverviewColumns[5]},
    {TTextId::qtVersion, "Qt "},
    {TTextId::shutdownReason, "A firmware update is being written to the Tarvek2 logger. Wait "
                              "until it has finished, or press \"Cancel\" first."},
    {TTextId::stationTitle, "Tarvek2 Station"},
    {TTextId::cancelAll, "Cancel all"},
    {TTextId::exit, "Exit"},
    {TTextId::watching, "Watching:"},
    {TTextId::columnPort, "Port"},
    {TTextId::columnLogger, "Logger"},
    {TTextId::columnImage, "Image"},
    {TTextId::columnProgress, "Progress"},
    {TTextId::columnTimeLeft, "Time left"},
    {TTextId::columnResult, "Result"},
    {TTextId::columnTime, "Time"},
    {TTextId::stationShutdownReason,
     "Firmware updates are being written to Tarvek2 loggers. Wait until they have finished, or "
     "press \"Cancel all\" first."},
    {TTextId::stationList, "Loggers"},
    {TTextId::tally, "Tally"},
    {TTextId::usbPorts, "the USB serial ports"},
};

} // namespace

const char* desktopText(TTextId id) {
    for (const TTextRow& row : cTexts)
        if (row.id == id) return row.text;
    // Returns an empty text rather than null, so callers can pass the result on without a check.
    return "";
}

std::string desktopString(TTextId id) {
    return desktopText(id);
}

std::string plainLines(const std::string& text) {
    std::string out;
    // The output is never longer than the input, since each character gives at most one.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Traced: "a\r\nb\rc" gives "a\nb\nc"; at the "\r" before "\n" nothing is appended and the
        // "\n" is copied on the next step.
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 == text.size() || text[i + 1] != '\n') {
            out += '\n'; // a lone "\r" breaks the line too
        }
    }
    return out;
}
