// Appending whole lines on Windows: a handle with append access only
// (FILE_APPEND_DATA), so that every WriteFile goes to the end of the file,
// also with another writer at the same time.
#include "station/lineAppend.h"

#include "platform/uWindows.h"
#include "serial/uText_win32.h"

#include <cerrno>
#include <optional>

namespace {

// The C library's number for a system error, as the run's other failed
// writes are told.
int errnoFor(DWORD error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    default:
        return EIO;
    }
}

} // namespace

int appendWhole(const std::string& path, const std::string& header, const std::string& text) {
    const std::optional<std::wstring> wide = toWide(path);
    if (!wide) return ENOENT;
    const HANDLE h =
        CreateFileW(wide->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return errnoFor(GetLastError());
    LARGE_INTEGER size{};
    const bool fresh =
        GetLastError() != ERROR_ALREADY_EXISTS || (GetFileSizeEx(h, &size) && size.QuadPart == 0);
    const std::string all = fresh ? header + text : text;
    DWORD written = 0;
    int error = 0;
    if (!WriteFile(h, all.data(), static_cast<DWORD>(all.size()), &written, nullptr))
        error = errnoFor(GetLastError());
    else if (written != all.size())
        error = ENOSPC;
    // On the disk before the run says it is recorded.
    if (error == 0 && !FlushFileBuffers(h)) error = errnoFor(GetLastError());
    if (!CloseHandle(h) && error == 0) error = errnoFor(GetLastError());
    return error;
}
