#include "win32ui/uConfirm.h"

#include "win32ui/uMessageBox.h"

// True only when the confirm box returns button index 0.
bool askConfirm(HWND hOwner, const std::string& question) {
    return runMessageBox(hOwner, cConfirmBox, question) == 0;
}
