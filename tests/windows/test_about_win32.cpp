// "About" in the Win32 program's menu: it goes just before "Exit", the menu's
// own entries keep their captions, and its text names the version of this
// build.
#include "desktop/uMainWindowDesign.h"
#include "tarvek2_version.h"
#include "win32ui/uAbout.h"
#include "win32ui/uControls.h"
#include "win32ui/uDesign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> entries(HMENU menu) {
    std::vector<std::wstring> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        out.emplace_back(text);
    }
    return out;
}

// The menu as the program makes it from its description, in both modes:
// "About" just before "Exit", "File version" only with "File".
TEST(Win32About, EntryGoesJustBeforeExit) {
    for (const bool file : {true, false, true}) {
        TMainView view;
        view[TCondition::always] = view[TCondition::fileEnabled] = true;
        view[TCondition::fileShown] = file;
        HMENU bar = createMenu(cMainWindow);
        HMENU menu = GetSubMenu(bar, 0);
        renderMenu(menu, cMainWindow, view);
        std::vector<std::wstring> expected;
        std::vector<UINT> ids;
        for (const TMenuEntry& e : cMainWindow.menu) {
            if (e.shown == TCondition::fileShown && !file) continue;
            expected.push_back(wide(desktopText(e.text)));
            ids.push_back(e.id == cIdNone ? 0 : static_cast<UINT>(e.id));
        }
        EXPECT_EQ(entries(menu), expected);
        const int n = GetMenuItemCount(menu);
        ASSERT_GE(n, 2);
        EXPECT_EQ(GetMenuItemID(menu, n - 2), static_cast<UINT>(cIdMenuAbout));
        EXPECT_EQ(GetMenuItemID(menu, n - 1), static_cast<UINT>(cIdMenuExit));
        for (int i = 0; i < n; ++i) {
            if (ids[i] != 0) {
                EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;
            }
        }
        DestroyMenu(bar);
    }
}

TEST(Win32About, TextNamesTheVersion) {
    const std::string version = TARVEK2_VERSION;
    const std::wstring text = aboutText();
    EXPECT_NE(text.find(L"Version " + std::wstring(version.begin(), version.end())),
              std::wstring::npos);
    EXPECT_NE(text.find(L"Tarvek2 Firmware Update"), std::wstring::npos);
}

} // namespace
