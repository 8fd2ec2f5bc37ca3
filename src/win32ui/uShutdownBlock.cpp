/*
 * Sets or clears the reason shown when a shutdown is blocked. The two user32 functions are looked
 * up at runtime, so the calls are skipped where they are not found.
 */
#include "win32ui/uShutdownBlock.h"

#include "win32ui/uDesign.h"

namespace {

using TReasonCreate = BOOL(WINAPI*)(HWND, LPCWSTR);
using TReasonDestroy = BOOL(WINAPI*)(HWND);

FARPROC user32(const char* name) {
    // Looked up once, on the first call.
    static HMODULE module = GetModuleHandleW(L"user32.dll");
    return module ? GetProcAddress(module, name) : nullptr;
}

} // namespace

void setShutdownBlock(HWND hWnd, bool blocked, TTextId reason) {
    if (blocked) {
        // Resolved on the first call that blocks and kept from then on.
        static const auto create = reinterpret_cast<TReasonCreate>(
            reinterpret_cast<void*>(user32("ShutdownBlockReasonCreate")));
        if (create) create(hWnd, wide(desktopText(reason)).c_str());
    } else {
        static const auto destroy = reinterpret_cast<TReasonDestroy>(
            reinterpret_cast<void*>(user32("ShutdownBlockReasonDestroy")));
        if (destroy) destroy(hWnd);
    }
}
