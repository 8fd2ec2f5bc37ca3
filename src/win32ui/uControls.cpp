/*
 * Turns a window description into Win32 child windows. win32Kind maps each control kind to a class
 * and styles, create makes every window and finish applies what that kind needs afterwards, and
 * FWindows maps each id to its window so layOut and render can find it. layOut takes every
 * rectangle from controlPlaces, with heights measured from the live controls; render shows and
 * enables from a view. The menu helpers build one popup from the description, and on each render
 * delete the hidden entries and insert shown ones again at their place.
 */
#include "win32ui/uControls.h"

#include "desktop/uControlLayout.h"
#include "desktop/uPlatformExtras.h"
#include "win32ui/uDesign.h"

DWORD frameStyle(const TFrame& f) {
    // Dialog frames are popups and others overlapped; every frame has a caption and clips its
    // children, so painting the window does not draw over its controls.
    DWORD style = (f.dialog ? WS_POPUP : WS_OVERLAPPED) | WS_CAPTION | WS_CLIPCHILDREN;
    // Windows draws the caption's buttons only with a system menu, which
    // brings the close box: a window without one shows none.
    if (f.systemMenu) style |= WS_SYSMENU;
    if (f.minimiseBox) style |= WS_MINIMIZEBOX;
    if (f.maximiseBox) style |= WS_MAXIMIZEBOX;
    if (f.resizable) style |= WS_THICKFRAME;
    return style;
}

DWORD frameExStyle(const TFrame& f) {
    // WS_EX_CONTROLPARENT lets the dialog keys move into the controls of this window; dialog
    // frames also get the modal border.
    return WS_EX_CONTROLPARENT | (f.dialog ? WS_EX_DLGMODALFRAME : 0);
}

namespace {

// The progress bar draws its window text (the percent and the time left)
// over the bar, double-buffered.
LRESULT CALLBACK progressWithText(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
    if (m == WM_SETTEXT) {
        // The default handler stores the text; the client is then invalidated without erasing, so
        // the paint below draws the new text.
        const LRESULT r = DefSubclassProc(h, m, w, l);
        InvalidateRect(h, nullptr, FALSE);
        return r;
    }
    if (m != WM_PAINT) return DefSubclassProc(h, m, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc{};
    GetClientRect(h, &rc);
    // Everything is drawn into a memory bitmap and copied to the screen once, so the bar and its
    // text do not flicker as they change.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    FillRect(mem, &rc, GetSysColorBrush(COLOR_BTNFACE));
    // The control draws its own bar into the memory DC through WM_PRINTCLIENT, and the text is
    // drawn over it afterwards.
    DefSubclassProc(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
    const std::wstring text = windowText(h);
    HGDIOBJ oldFont = SelectObject(mem, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &rc,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    // The old font and bitmap are selected back before the bitmap and the DC are deleted.
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    EndPaint(h, &ps);
    return 0;
}

struct TWin32Kind {
    const wchar_t* cls;
    DWORD style;
    DWORD exStyle = 0;
    // A kind with showsText false is created with empty window text.
    bool showsText = true; // its window text is the table's text
};

TWin32Kind win32Kind(const TControl& c) {
    switch (c.kind) {
    case TControlKind::line:
        return {L"STATIC", SS_ETCHEDHORZ, 0, false};
    case TControlKind::label:
        return {L"STATIC", SS_LEFT};
    case TControlKind::portBox:
        return {WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, false};
    case TControlKind::progressBar:
        return {PROGRESS_CLASSW, PBS_SMOOTH, 0, false};
    case TControlKind::button:
        return {L"BUTTON",
                static_cast<DWORD>(WS_TABSTOP | (c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON))};
    case TControlKind::checkBox:
        return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX};
    case TControlKind::statusBar:
        return {STATUSCLASSNAMEW, SBARS_TOOLTIPS, 0, false};
    case TControlKind::textBox:
        return {L"EDIT",
                static_cast<DWORD>(
                    ES_MULTILINE | ES_READONLY |
                    (c.wraps ? 0 : WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL)),
                WS_EX_CLIENTEDGE, false};
    case TControlKind::listView:
        return {WC_LISTVIEWW,
                WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                WS_EX_CLIENTEDGE, false};
    }
    // A kind not listed becomes a static without styles.
    return {L"STATIC", 0};
}

// What a kind needs once it is made.
void finish(const TWindowDescription& w, const TControl& c, HWND h) {
    switch (c.kind) {
    case TControlKind::progressBar:
        // With a range of 0 to 100 the value set on the bar is the percent itself.
        SendMessageW(h, PBM_SETRANGE32, 0, 100);
        SetWindowSubclass(h, progressWithText, 1, 0);
        break;
    case TControlKind::statusBar: {
        // A single part of width -1 stretches to the status bar's right edge.
        int parts[1] = {-1};
        SendMessageW(h, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
        break;
    }
    case TControlKind::textBox:
        // No limit: the report grows for the whole run.
        if (!c.wraps) SendMessageW(h, EM_SETLIMITTEXT, 0, 0);
        break;
    case TControlKind::listView:
        // A cell cut off by its column unfolds its whole text under the mouse.
        SendMessageW(h, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP,
                     LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
        for (int i = 0; i < static_cast<int>(w.columns.size()); ++i) {
            std::wstring title = wide(desktopText(w.columns[i]));
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            col.pszText = title.data();
            // Each column starts 50 pixels wide.
            col.cx = 50;
            col.iSubItem = i;
            SendMessageW(h, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
        }
        break;
    default:
        break;
    }
}

} // namespace

void TWinControls::create(const TWindowDescription& w, HWND parent, HWND window) {
    for (const TControl& c : w.controls) {
        const TWin32Kind k = win32Kind(c);
        // A control shown on any condition other than always starts hidden until the first render.
        const DWORD visible = c.shown == TCondition::always ? WS_VISIBLE : 0;
        const std::wstring text = k.showsText ? wide(desktopText(c.text)) : std::wstring();
        // Each control is made 10 by 10 at the origin, since layOut places it. Its id goes in as
        // the HMENU, so WM_COMMAND reports it and the id identifies the child.
        HWND h = CreateWindowExW(k.exStyle, k.cls, text.c_str(), WS_CHILD | visible | k.style, 0, 0,
                                 10, 10, c.dock == TDock::bottom ? window : parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                 GetModuleHandleW(nullptr), nullptr);
        finish(w, c, h);
        // A repeated id leaves only the last window reachable through the map.
        FWindows[c.id] = h;
    }
}

HWND TWinControls::operator[](TControlId id) const {
    const auto it = FWindows.find(id);
    // An unknown id gives nullptr.
    return it == FWindows.end() ? nullptr : it->second;
}

void TWinControls::layOut(const TWindowDescription& w, TSize client, int dpi, HFONT font,
                          bool fileShown) const {
    const TScale scale{dpi};
    // The heights the controls take from their text.  The closed port box
    // sets its own from its font.
    const auto natural = [&](const TControl& c) {
        HWND h = (*this)[c.id];
        switch (c.kind) {
        case TControlKind::portBox:
            return outerRectOf(h).height;
        case TControlKind::checkBox:
            return lineHeightOf(h, font) + scale.du(cCheckBoxExtraHeight);
        default:
            return lineHeightOf(h, font);
        }
    };
    // controlPlaces returns one rectangle per control in description order, so places[i] belongs
    // to w.controls[i].
    const std::vector<TRect> places = controlPlaces(w, client, scale, fileShown, natural);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TControl& c = w.controls[i];
        HWND h = (*this)[c.id];
        if (c.dock == TDock::bottom) {
            // An empty WM_SIZE makes a status bar move itself to the bottom of its parent, so the
            // rectangle computed for it is not used.
            SendMessageW(h, WM_SIZE, 0, 0); // the status bar finds its own place
            continue;
        }
        TRect r = places[i];
        // The combo box's height is that of its dropped-down list.
        if (c.kind == TControlKind::portBox) r.height = toPixels(w.units, c.place.height, scale);
        placeChild(h, r);
    }
}

void TWinControls::render(const TWindowDescription& w, const TMainView& v) const {
    for (const TControl& c : w.controls) {
        HWND h = (*this)[c.id];
        // SW_SHOWNA shows without activating, so a render does not take the focus.
        ShowWindow(h, v[c.shown] ? SW_SHOWNA : SW_HIDE);
        EnableWindow(h, v[c.enabled]);
    }
}

HMENU createMenu(const TWindowDescription& w) {
    HMENU bar = CreateMenu();
    HMENU menu = CreatePopupMenu();
    for (const TMenuEntry& e : w.menu) {
        // An entry with cIdNone becomes a separator.
        if (e.id == cIdNone)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu, MF_STRING, e.id, wide(desktopText(e.text)).c_str());
    }
    // The whole menu sits under a single popup in the bar.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu),
                wide(desktopText(w.menuCaption)).c_str());
    return bar;
}

void renderMenu(HMENU menu, const TWindowDescription& w, const TMainView& v) {
    // position counts separators and the entries present, so an entry put back lands after them.
    // Example: separator, A hidden, B shown gives B position 1.
    UINT position = 0;
    for (const TMenuEntry& e : w.menu) {
        if (e.id == cIdNone) {
            ++position;
            continue;
        }
        // GetMenuState returns -1 for an id not in the menu.
        const bool present = GetMenuState(menu, e.id, MF_BYCOMMAND) != static_cast<UINT>(-1);
        if (!v[e.shown]) {
            if (present) DeleteMenu(menu, e.id, MF_BYCOMMAND);
            continue;
        }
        if (!present)
            InsertMenuW(menu, position, MF_BYPOSITION | MF_STRING, e.id,
                        wide(desktopText(e.text)).c_str());
        EnableMenuItem(menu, e.id, MF_BYCOMMAND | (v[e.enabled] ? MF_ENABLED : MF_GRAYED));
        ++position;
    }
}
