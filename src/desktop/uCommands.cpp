/*
 * Carries out a main-window control or menu entry: it finds the entry's command and its shown and
 * enabled conditions in the window design, ignores the entry when the current view hides or
 * disables it, and otherwise calls the controller or the window.
 */
#include "desktop/uCommands.h"

#include "controller/uUpdateController.h"
#include "desktop/uMainWindowDesign.h"

namespace {

struct TCommandOf {
    TCommand command = TCommand::none;
    TCondition shown = TCondition::always;
    TCondition enabled = TCondition::always;
};

// Controls are searched before menu entries. An id found in neither gives none with both
// conditions always, so runCommand does nothing for it.
TCommandOf commandOf(TControlId id) {
    for (const TControl& c : cMainWindow.controls)
        if (c.id == id) return {c.command, c.shown, c.enabled};
    for (const TMenuEntry& e : cMainWindow.menu)
        if (e.id == id) return {e.command, e.shown, e.enabled};
    return {};
}

} // namespace

void runCommand(TControlId id, const TMainView& view, TUpdateController& controller,
                IWindowActions& window) {
    const TCommandOf c = commandOf(id);
    if (!view[c.shown] || !view[c.enabled]) return;
    const auto port = [&] { return window.controlText(cIdPort); };
    const auto infoOnly = [&] {
        // A hidden check box counts as unchecked, whatever state it was left in.
        return view[TCondition::readInfoOnlyShown] && window.isChecked(cIdReadInfoOnly);
    };
    switch (c.command) {
    case TCommand::none:
        break;
    case TCommand::update:
        controller.updateClicked(port(), infoOnly());
        break;
    case TCommand::file:
        if (const std::string name = window.chooseImageFile(); !name.empty())
            controller.fileClicked(name, port(), infoOnly());
        break;
    case TCommand::cancel:
        controller.cancelClicked();
        break;
    case TCommand::close:
        window.closeWindow();
        break;
    case TCommand::firmware:
        window.showOverview();
        break;
    case TCommand::fileVersion:
        // The overview opens only when a file was picked and its header could be read.
        if (const std::string name = window.chooseImageFile();
            !name.empty() && controller.fileVersionChosen(name))
            window.showOverview();
        break;
    case TCommand::about:
        window.showAbout();
        break;
    case TCommand::cancelAll: // the station window's (runStationCommand)
        break;
    }
}
