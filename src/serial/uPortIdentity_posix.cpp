// The device a port name opens, read with stat(), which follows links.
#include "serial/uPortIdentity.h"

#include "serial/uRS232_posix.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>

std::string portIdentity(const std::string& sPort) {
    if (sPort.empty()) return "path:";
    const std::string path = devicePath(sPort);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return std::string(S_ISCHR(st.st_mode) ? "char:" : "block:") +
                   std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
        return "file:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    }
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return "path:" + (ec ? std::filesystem::path(path).lexically_normal() : canonical).string();
}
