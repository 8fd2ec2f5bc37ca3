#include "desktop/uDesktopTexts.h"

#include "controller/uUpdateController.h"
#include "images/uOverview.h"

const char* desktopText(TTextId id) {
    switch (id) {
    case TTextId::none:
        return "";
    case TTextId::appTitle:
        return cAppTitle; // the controller's: it puts the percent in its place
    case TTextId::menuInfo:
        return cMenuInfoCaption;
    case TTextId::menuFirmware:
        return "Firmware";
    case TTextId::menuFileVersion:
        return "File version";
    case TTextId::about:
        return "About";
    case TTextId::menuExit:
        return "Exit";
    case TTextId::portLabel:
        return "Comport:";
    case TTextId::progress:
        return "Progress";
    case TTextId::update:
        return "Update";
    case TTextId::file:
        return "File";
    case TTextId::close:
        return "Close";
    case TTextId::cancel:
        return "Cancel";
    case TTextId::readInfoOnly:
        return "Read info only";
    case TTextId::ok:
        return "OK";
    case TTextId::yes:
        return "Yes";
    case TTextId::no:
        return "No";
    case TTextId::reportCaption:
        return "Report";
    case TTextId::messageCaption:
        return "Information";
    case TTextId::overviewCaption:
        return "Overview";
    case TTextId::confirmCaption:
        return "Confirm";
    // The overview's headers are the image overview's own (tarvek2-cli
    // prints the same table).
    case TTextId::columnFirmware:
        return cOverviewColumns[0];
    case TTextId::columnVersion:
        return cOverviewColumns[1];
    case TTextId::columnPlatform:
        return cOverviewColumns[2];
    case TTextId::columnPrint:
        return cOverviewColumns[3];
    case TTextId::columnDate:
        return cOverviewColumns[4];
    case TTextId::columnBl:
        return cOverviewColumns[5];
    case TTextId::qtVersion:
        return "Qt ";
    case TTextId::shutdownReason:
        return "A firmware update is being written to the Tarvek2 logger. Wait until it has "
               "finished, or press \"Cancel\" first.";
    }
    return "";
}

std::string desktopString(TTextId id) {
    return desktopText(id);
}

std::string plainLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 == text.size() || text[i + 1] != '\n') {
            out += '\n'; // a lone "\r" breaks the line too
        }
    }
    return out;
}
