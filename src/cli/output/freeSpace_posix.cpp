#include "cli/output/freeSpace.h"

#include <cerrno>
#include <sys/statvfs.h>
#include <system_error>

bool freeSpace(const std::string& dir, std::uint64_t& bytes, std::string& why) {
    struct statvfs fs {};
    if (::statvfs(dir.c_str(), &fs) != 0) {
        why = std::generic_category().message(errno);
        return false;
    }
    // The blocks free to a user without the superuser's reserve.
    bytes = static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
    return true;
}
