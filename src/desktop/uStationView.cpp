/*
 * Turns the station's rows and desk into the strings the station window shows, and passes a click
 * on one of its controls to the desk. Each text is built again from the row or desk on every call.
 * runStationCommand looks up the window's view for the desk's current busy state before it acts,
 * so it obeys the same shown and enabled conditions the window uses.
 */
#include "desktop/uStationView.h"

#include "desktop/uDesktopTexts.h"
#include "desktop/uMainView.h"
#include "desktop/uStationDesign.h"

std::vector<std::string> stationCells(const TStationRow& row) {
    std::string result = row.word;
    // The word and the text are joined by two spaces only when both are present; for example, "OK"
    // and "done" give "OK  done", and either one alone stands unchanged.
    if (!row.text.empty()) result += (result.empty() ? "" : "  ") + row.text;
    // The order must follow TStationColumn, because the window fills its columns by position.
    return {row.port,     row.logger, row.image, std::to_string(row.progress) + "%",
            row.timeLeft, result,     row.time};
}

std::string watchingText(const std::vector<std::string>& patterns) {
    std::string text = desktopString(TTextId::watching);
    if (patterns.empty()) return text + " " + desktopString(TTextId::usbPorts);
    for (std::size_t i = 0; i < patterns.size(); ++i)
        text += (i == 0 ? " " : ", ") + patterns[i];
    return text;
}

std::string tallyLineText(const TStationDesk& desk) {
    std::string text = desk.tallyText();
    if (const std::string csv = desk.resultsPath(); !csv.empty()) text += "  -  " + csv;
    return text;
}

std::string rowReportText(const TStationRow& row) {
    std::string text;
    for (const std::string& line : row.report)
        text += line + "\n";
    return text;
}

void runStationCommand(TControlId id, TStationDesk& desk,
                       const std::function<void()>& closeWindow) {
    const TMainView view = stationView(desk.busy());
    for (const TControl& c : cStationWindow.controls) {
        // The click is ignored unless the control has this id and the current view both shows and
        // enables it.
        if (c.id != id || !view[c.shown] || !view[c.enabled]) continue;
        if (c.command == TCommand::cancelAll) desk.cancelAll();
        if (c.command == TCommand::close) closeWindow();
    }
}
