/*
 * The Windows side of the hard-end notes, called from the console handler's thread: the log is
 * opened through its wide path as a handle kept in an integer, then checked, appended to and
 * stamped with Win32 calls. GetLocalTime() already gives local time, so takeUtcOffset() has
 * nothing to prepare.
 */
#include "cli/run/hardEndFile.h"

#include "platform/uWindows.h"
#include "serial/uText_win32.h"

#include <optional>

const char* const cNoteLineBreak = "\r\n";

std::intptr_t openNoteFile(const std::string& path) {
    const std::optional<std::wstring> wide = toWide(path);
    // A path that cannot be made wide counts as a file that did not open.
    if (!wide) return -1;
    // Append access, not write access: every write goes to the end of the
    // file.  Read access for the last byte.
    const HANDLE h = CreateFileW(wide->c_str(), FILE_APPEND_DATA | FILE_READ_DATA,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The handle is kept in the same integer type as a POSIX descriptor, with -1 for failure as
    // the callers expect.
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
}

void closeNoteFile(std::intptr_t file) {
    if (file >= 0) CloseHandle(reinterpret_cast<HANDLE>(file));
}

bool endsWithLineBreak(std::intptr_t file) noexcept {
    const HANDLE h = reinterpret_cast<HANDLE>(file);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart == 0) return true;
    OVERLAPPED at{};
    // The 64-bit offset of the last byte is split into the OVERLAPPED halves: a 5-byte file reads
    // at offset 4, low part 4 and high part 0.
    const std::uint64_t last = static_cast<std::uint64_t>(size.QuadPart - 1);
    at.Offset = static_cast<DWORD>(last & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(last >> 32);
    char c = '\n';
    DWORD got = 0;
    // A failed or short read counts as a line break, as on POSIX.
    return !ReadFile(h, &c, 1, &got, &at) || got != 1 || c == '\n';
}

void appendToNoteFile(std::intptr_t file, const char* data, std::size_t n) noexcept {
    DWORD written = 0;
    // The whole line goes in one WriteFile call; its length fits a DWORD, since the note buffer is
    // cHardEndTextMax + 128 bytes.
    WriteFile(reinterpret_cast<HANDLE>(file), data, static_cast<DWORD>(n), &written, nullptr);
}

void stampTimeOfDay(char* at) noexcept {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    // Each part becomes two digits: 9:05:07 is written as 09-05-07.
    const int parts[3] = {t.wHour, t.wMinute, t.wSecond};
    for (int i = 0; i < 3; ++i) {
        at[i * 3] = static_cast<char>('0' + parts[i] / 10);
        at[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
        if (i < 2) at[i * 3 + 2] = '-';
    }
}

void takeUtcOffset() {}
