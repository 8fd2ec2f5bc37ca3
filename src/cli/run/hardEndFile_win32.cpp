#include "cli/run/hardEndFile.h"

#include "platform/uWindows.h"
#include "serial/uText_win32.h"

#include <optional>

const char* const cNoteLineBreak = "\r\n";

std::intptr_t openNoteFile(const std::string& path) {
    const std::optional<std::wstring> wide = toWide(path);
    if (!wide) return -1;
    // Append access only: every write goes to the end of the file.
    const HANDLE h = CreateFileW(wide->c_str(), FILE_APPEND_DATA,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
}

void closeNoteFile(std::intptr_t file) {
    if (file >= 0) CloseHandle(reinterpret_cast<HANDLE>(file));
}

// A handle with append access only cannot read; the log's writes end their
// lines before they are flushed.
bool endsWithLineBreak(std::intptr_t) noexcept {
    return true;
}

void appendToNoteFile(std::intptr_t file, const char* data, std::size_t n) noexcept {
    DWORD written = 0;
    WriteFile(reinterpret_cast<HANDLE>(file), data, static_cast<DWORD>(n), &written, nullptr);
}

void stampTimeOfDay(char* at) noexcept {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    const int parts[3] = {t.wHour, t.wMinute, t.wSecond};
    for (int i = 0; i < 3; ++i) {
        at[i * 3] = static_cast<char>('0' + parts[i] / 10);
        at[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
        if (i < 2) at[i * 3 + 2] = '-';
    }
}

void takeUtcOffset() {}
