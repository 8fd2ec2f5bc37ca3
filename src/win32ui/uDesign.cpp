/*
 * Win32 helpers shared by the program's windows: DPI and font lookup that falls back when the
 * per-window DPI functions are missing, outer sizes and places of windows, list view rows and
 * cells, and text conversion between UTF-8 and the wide strings Win32 takes. fontForDpi binds a
 * font to a window: it makes a new font only when the DPI changed, pushes it into every child, and
 * then frees the old one.
 */
#include "win32ui/uDesign.h"

#include "desktop/uDesktopTexts.h"
#include "desktop/uWindowPlace.h"
#include "serial/uText_win32.h"

namespace {

// Functions of newer Windows versions, looked up at run time so that the
// program also starts where they are missing (it then uses the system DPI).
template <typename F> F user32Function(const char* name) {
    // The module handle is static, so it is looked up once for each function type.
    static HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                  : nullptr;
}

int systemDpi() {
    HDC dc = GetDC(nullptr);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    // A missing DC or a non-positive answer gives 96.
    return dpi > 0 ? dpi : 96;
}

} // namespace

int dpiOf(HWND hWnd) {
    using TGetDpiForWindow = UINT(WINAPI*)(HWND);
    // Resolved once; null where user32 has no such function.
    static const auto getDpiForWindow = user32Function<TGetDpiForWindow>("GetDpiForWindow");
    if (hWnd && getDpiForWindow) {
        const UINT dpi = getDpiForWindow(hWnd);
        // A 0 from GetDpiForWindow falls through to the system DPI.
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return systemDpi();
}

HFONT createUiFont(int dpi) {
    using TSystemParametersInfoForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto forDpi =
        user32Function<TSystemParametersInfoForDpi>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    // First choice: the message font already at the given DPI.
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0, static_cast<UINT>(dpi)))
        return CreateFontIndirectW(&ncm.lfMessageFont);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
        // Otherwise the system font is scaled. Example: lfHeight -12 at a system DPI of 96 and a
        // dpi of 144 gives MulDiv(-12, 144, 96) = -18.
        ncm.lfMessageFont.lfHeight = MulDiv(ncm.lfMessageFont.lfHeight, dpi, systemDpi());
        return CreateFontIndirectW(&ncm.lfMessageFont);
    }
    LOGFONTW lf{};
    // Last resort, 9 points: at dpi 96, -MulDiv(9, 96, 72) = -12; the negative height asks for
    // that character height.
    lf.lfHeight = -MulDiv(9, dpi, 72);
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"MS Shell Dlg 2");
    return CreateFontIndirectW(&lf);
}

SIZE outerSizeFor(HWND hWnd, int clientW, int clientH, bool withMenu) {
    using TAdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = user32Function<TAdjustForDpi>("AdjustWindowRectExForDpi");
    RECT r{0, 0, clientW, clientH};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hWnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hWnd, GWL_EXSTYLE));
    // Without the DPI-aware function, or when it fails, the rectangle is adjusted at the system
    // DPI.
    if (!adjustForDpi ||
        !adjustForDpi(&r, style, withMenu, exStyle, static_cast<UINT>(dpiOf(hWnd))))
        AdjustWindowRectEx(&r, style, withMenu, exStyle);
    // Adjusting makes left and top negative, so the size is right minus left.
    return SIZE{r.right - r.left, r.bottom - r.top};
}

TRect outerRectOf(HWND hWnd) {
    RECT r{};
    GetWindowRect(hWnd, &r);
    return tRect(r);
}

TSize frameOf(HWND hWnd) {
    RECT outer{};
    RECT client{};
    GetWindowRect(hWnd, &outer);
    GetClientRect(hWnd, &client);
    // The client rectangle starts at 0, so its right and bottom are its size and the difference is
    // the frame on both sides.
    return TSize{(outer.right - outer.left) - client.right,
                 (outer.bottom - outer.top) - client.bottom};
}

void placeChild(HWND hChild, const TRect& r) {
    MoveWindow(hChild, r.left, r.top, r.width, r.height, TRUE);
}

TRect placeOnMonitor(HWND hWnd, const TWindowDescription& d, int dpi) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
    RECT client{};
    GetClientRect(hWnd, &client);
    // The work area is that of the window's monitor, or of the primary one when the window lies on
    // none.
    return windowPlace(d, {.workArea = tRect(mi.rcWork),
                           .frame = frameOf(hWnd),
                           .content = {client.right, client.bottom},
                           .scale = TScale{dpi}});
}

void insertListRow(HWND list, int row, const std::string& first) {
    std::wstring text = wide(first);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = text.data();
    // Only the first column is set here; the other columns go through setListCell.
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void setListCell(HWND list, int row, int column, const std::string& text) {
    std::wstring cell = wide(text);
    LVITEMW sub{};
    sub.iSubItem = column;
    sub.pszText = cell.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
}

namespace {
BOOL CALLBACK setFontOf(HWND child, LPARAM font) {
    // EnumChildWindows walks all descendants, so controls on a nested panel get the font too.
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}
} // namespace

void setFontDeep(HWND hWnd, HFONT font) {
    SendMessageW(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EnumChildWindows(hWnd, setFontOf, reinterpret_cast<LPARAM>(font));
}

std::wstring wide(const std::string& s) {
    // When toWide gives no result, each byte becomes the code point of the same value, e.g. 0xE9
    // becomes U+00E9.
    if (auto w = toWide(s)) return *w;
    std::wstring latin1;
    for (const unsigned char c : s)
        latin1 += static_cast<wchar_t>(c);
    return latin1;
}

std::string narrow(const std::wstring& s) {
    return toUtf8(s);
}

std::wstring crlf(const std::wstring& s) {
    std::wstring out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A lone \n gets a \r before it: "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is.
        if (s[i] == L'\n' && (i == 0 || s[i - 1] != L'\r')) out += L'\r';
        out += s[i];
    }
    return out;
}

int lineHeightOf(HWND hWnd, HFONT font) {
    HDC dc = GetDC(hWnd);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hWnd, dc);
    return tm.tmHeight;
}

void fontForDpi(HWND hWnd, HFONT& font, int& fontDpi, int dpi) {
    // The same DPI with a font already made changes nothing.
    if (font && dpi == fontDpi) return;
    fontDpi = dpi;
    HFONT old = font;
    font = createUiFont(dpi);
    setFontDeep(hWnd, font);
    // The old font is deleted only after every control has been given the new one.
    if (old) DeleteObject(old);
}

std::wstring shownText(const std::string& text) {
    return crlf(wide(plainLines(text)));
}

std::wstring windowText(HWND hWnd) {
    const int n = GetWindowTextLengthW(hWnd);
    if (n <= 0) return {};
    std::wstring s(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = GetWindowTextW(hWnd, s.data(), n + 1);
    // The string is cut to the count actually copied, since the text can shrink between the two
    // calls.
    s.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return s;
}
