// Appending whole lines on Windows: a handle with append access only
// (FILE_APPEND_DATA), so that every WriteFile goes to the end of the file,
// also with another writer at the same time.
#include "cli/output/lineAppend.h"

#include "platform/uWindows.h"
#include "serial/uText_win32.h"

#include <optional>

int appendWhole(const std::string& path, const std::string& header, const std::string& text) {
    const std::optional<std::wstring> wide = toWide(path);
    if (!wide) return ERROR_INVALID_NAME;
    const HANDLE h =
        CreateFileW(wide->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    LARGE_INTEGER size{};
    const bool fresh =
        GetLastError() != ERROR_ALREADY_EXISTS || (GetFileSizeEx(h, &size) && size.QuadPart == 0);
    const std::string all = fresh ? header + text : text;
    DWORD written = 0;
    int error = 0;
    if (!WriteFile(h, all.data(), static_cast<DWORD>(all.size()), &written, nullptr))
        error = static_cast<int>(GetLastError());
    else if (written != all.size())
        error = ERROR_DISK_FULL;
    // On the disk before the run says it is recorded.
    if (error == 0 && !FlushFileBuffers(h)) error = static_cast<int>(GetLastError());
    if (!CloseHandle(h) && error == 0) error = static_cast<int>(GetLastError());
    return error;
}

std::string appendErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring w = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' '))
        w.pop_back();
    return w.empty() ? "system error " + std::to_string(error)
                     : toUtf8(w) + " (system error " + std::to_string(error) + ")";
}
