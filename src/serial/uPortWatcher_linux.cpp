// The hot-plug events of Linux: the udev monitor, which tells of every tty
// device that udev has added or removed.  Events come only while the udev
// daemon runs (a container often has none); without it, or without libudev,
// the source offers nothing and the watcher reads the port list itself.
// Ports named by patterns are watched through inotify on their folders
// instead: a device file or a link that is made or removed there.
#include "serial/uPortPattern.h"
#include "serial/uPortWatcher.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The folder a pattern's names lie in: up to the last "/" before its first
// wildcard ("/dev/serial/by-id/*": "/dev/serial/by-id"; "/dev/ttyUSB*":
// "/dev").
std::string patternFolder(const std::string& pattern) {
    const std::string path = portPatternPath(pattern);
    const std::size_t wild = path.find_first_of("*?[");
    const std::size_t slash = path.rfind('/', wild == std::string::npos ? path.size() : wild);
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string parentOf(const std::string& folder) {
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
}

class TFolderPortEvents final : public IPortEvents {
  public:
    explicit TFolderPortEvents(const std::vector<std::string>& patterns) {
        for (const auto& p : patterns)
            FFolders.push_back(patternFolder(p));
    }
    ~TFolderPortEvents() override {
        if (FFd >= 0) ::close(FFd);
    }

    bool start(std::function<void()>) override {
        FFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (FFd < 0) return false;
        watchFolders();
        return true;
    }

    int fd() const override { return FFd; }

    bool takePortChange() override {
        if (FFd < 0) return false;
        bool change = false;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(FFd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            change = true;
        }
        // A folder made meanwhile (the first USB serial port makes
        // /dev/serial/by-id), or one that went, is watched where it now is.
        if (change) watchFolders();
        return change;
    }

    // A folder that is not there yet is watched from the nearest one above
    // it, which tells only of the folder's own making.
    bool tellsEveryChange() const override { return false; }

  private:
    // Each folder, or where it is missing the nearest folder above it that
    // is there; a watch that is already there stays as it is.
    void watchFolders() {
        constexpr std::uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        for (std::string folder : FFolders)
            for (;;) {
                if (::inotify_add_watch(FFd, folder.c_str(), mask) >= 0 || folder == "/") break;
                folder = parentOf(folder);
            }
    }

    std::vector<std::string> FFolders;
    int FFd = -1;
};

} // namespace

std::unique_ptr<IPortEvents> makePatternPortEvents(const std::vector<std::string>& patterns) {
    return std::make_unique<TFolderPortEvents>(patterns);
}

#ifdef TARVEK2_HAVE_LIBUDEV

#include <cstring>
#include <libudev.h>
#include <utility>

namespace {

// The monitor socket is non-blocking, so taking the pending events never
// waits.
class TUdevPortEvents final : public IPortEvents {
  public:
    ~TUdevPortEvents() override {
        if (FhMonitor) udev_monitor_unref(FhMonitor);
        if (FhUdev) udev_unref(FhUdev);
    }

    bool start(std::function<void()>) override {
        FhUdev = udev_new();
        if (!FhUdev || !daemonRuns()) return false;
        FhMonitor = udev_monitor_new_from_netlink(FhUdev, "udev");
        if (!FhMonitor) return false;
        if (udev_monitor_filter_add_match_subsystem_devtype(FhMonitor, "tty", nullptr) < 0 ||
            udev_monitor_enable_receiving(FhMonitor) < 0) {
            udev_monitor_unref(std::exchange(FhMonitor, nullptr));
            return false;
        }
        return true;
    }

    int fd() const override { return FhMonitor ? udev_monitor_get_fd(FhMonitor) : -1; }

    bool takePortChange() override {
        if (!FhMonitor) return false;
        bool change = false;
        while (udev_device* device = udev_monitor_receive_device(FhMonitor)) {
            const char* action = udev_device_get_action(device);
            change =
                change ||
                (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0));
            udev_device_unref(device);
        }
        return change;
    }

    bool tellsEveryChange() const override { return true; }

  private:
    // The monitor hears what the udev daemon passes on; without the daemon
    // it would listen to silence.
    bool daemonRuns() const {
        udev_queue* queue = udev_queue_new(FhUdev);
        const bool runs = queue && udev_queue_get_udev_is_active(queue) > 0;
        if (queue) udev_queue_unref(queue);
        return runs;
    }

    udev* FhUdev = nullptr;
    udev_monitor* FhMonitor = nullptr;
};

} // namespace

std::unique_ptr<IPortEvents> makePortEvents() {
    return std::make_unique<TUdevPortEvents>();
}

#else // no libudev: no events

std::unique_ptr<IPortEvents> makePortEvents() {
    return nullptr;
}

#endif
