#include "cli/output/freeSpace.h"

#include "platform/uWindows.h"

#include <filesystem>
#include <system_error>

bool freeSpace(const std::string& dir, std::uint64_t& bytes, std::string& why) {
    // The folder's name as the log files are opened by it.
    const std::filesystem::path path(dir);
    ULARGE_INTEGER freeToCaller{};
    if (!GetDiskFreeSpaceExW(path.c_str(), &freeToCaller, nullptr, nullptr)) {
        why = std::system_category().message(static_cast<int>(GetLastError()));
        return false;
    }
    // The bytes free to this user (quotas included).
    bytes = freeToCaller.QuadPart;
    return true;
}
