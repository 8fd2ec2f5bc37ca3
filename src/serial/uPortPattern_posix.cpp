// Port patterns on POSIX: the system's glob over the device files, links
// followed, each character device once.
#include "serial/uPortIdentity.h"
#include "serial/uPortPattern.h"
#include "serial/uRS232_posix.h"

#include <glob.h>
#include <set>
#include <sys/stat.h>

// A pattern names device files as a port name does.
std::string portPatternPath(const std::string& pattern) {
    return devicePath(pattern);
}

void getMatchingPorts(const std::vector<std::string>& patterns, std::vector<std::string>& sl) {
    sl.clear();
    std::set<std::string> devices; // the devices found so far (portIdentity)
    for (const auto& pattern : patterns) {
        glob_t found{};
        // Sorted; a folder that cannot be read is passed over.
        if (::glob(portPatternPath(pattern).c_str(), 0, nullptr, &found) == 0) {
            for (std::size_t i = 0; i < found.gl_pathc; ++i) {
                const std::string name = found.gl_pathv[i];
                struct stat st {};
                if (::stat(name.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
                if (devices.insert(portIdentity(name)).second) sl.push_back(name);
            }
        }
        ::globfree(&found);
    }
}

std::string portInstance(const std::string& port) {
    const std::string path = portPatternPath(port);
    struct stat link {};
    struct stat device {};
    if (::lstat(path.c_str(), &link) != 0 || ::stat(path.c_str(), &device) != 0) return {};
    // The name's own file (the link, or the device file itself) and the
    // device it leads to: a link or a device file made anew gets another
    // inode, a logger on another line another device number.
    return std::to_string(link.st_dev) + ':' + std::to_string(link.st_ino) + ':' +
           std::to_string(device.st_rdev) + ':' + std::to_string(device.st_ino);
}
