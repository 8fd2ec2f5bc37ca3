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
    // Nothing there: the path the name leads to, its links followed as far
    // as they go (a link whose device is unplugged names that device).
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = path;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return "path:" + (ec ? p.lexically_normal() : canonical).string();
}
