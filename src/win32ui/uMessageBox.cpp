#include "win32ui/uMessageBox.h"

#include "win32ui/uDesign.h"

namespace {

thread_local HHOOK tHook = nullptr;
thread_local const TMessageBoxDescription* tBox = nullptr;

// The system ids of the buttons, left to right, for one or two buttons.
bool twoButtons(const TMessageBoxDescription& d) {
    return d.buttons[1] != TTextId::none;
}

// The system's message box carries its buttons in the system's language;
// they get the table's texts the moment the box is activated.
LRESULT CALLBACK tableButtons(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && tBox) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        if (twoButtons(*tBox)) {
            SetDlgItemTextW(box, IDYES, wide(desktopText(tBox->buttons[0])).c_str());
            SetDlgItemTextW(box, IDNO, wide(desktopText(tBox->buttons[1])).c_str());
        } else {
            SetDlgItemTextW(box, IDOK, wide(desktopText(tBox->buttons[0])).c_str());
        }
    }
    return CallNextHookEx(tHook, code, wParam, lParam);
}

} // namespace

int runMessageBox(HWND hOwner, const TMessageBoxDescription& d, const std::string& text) {
    const UINT buttons = twoButtons(d) ? MB_YESNO : MB_OK;
    const UINT icon = d.icon == TBoxIcon::question ? MB_ICONQUESTION : MB_ICONINFORMATION;
    tBox = &d;
    tHook = SetWindowsHookExW(WH_CBT, tableButtons, nullptr, GetCurrentThreadId());
    const int answer =
        MessageBoxW(hOwner, shownText(text).c_str(), wide(desktopText(d.caption)).c_str(),
                    buttons | icon | MB_DEFBUTTON1 | MB_APPLMODAL);
    if (tHook) UnhookWindowsHookEx(tHook);
    tHook = nullptr;
    tBox = nullptr;
    return answer == IDNO ? 1 : 0;
}
