// What the buttons and menu entries of the main window do, for both desktop
// programs: the description names each one's command; this runs it, while
// the view shows and enables the control it came from.
#pragma once

#include "desktop/uMainView.h"
#include "desktop/uWindowDescription.h"

#include <string>

class TUpdateController;

// What a toolkit does for a command besides calling the controller.
class IWindowActions {
  public:
    virtual ~IWindowActions() = default;
    // The text of a control (the port box), whether a check box is checked.
    virtual std::string controlText(TControlId id) const = 0;
    virtual bool isChecked(TControlId id) const = 0;
    // The file-open dialog; the chosen file's name, or empty.
    virtual std::string chooseImageFile() = 0;
    virtual void closeWindow() = 0;
    virtual void showOverview() = 0;
    virtual void showAbout() = 0;
};

// Runs the command of the control or menu entry id of the main window;
// nothing when the view hides or disables it (a click that was on its way
// when the session started).
void runCommand(TControlId id, const TMainView& view, TUpdateController& controller,
                IWindowActions& window);
