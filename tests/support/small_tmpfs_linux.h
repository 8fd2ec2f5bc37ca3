// A file system of a few KB of the test's own: a tmpfs mounted on a folder
// under the test's temporary folder and unmounted at the end, for a disk
// that is full or that fills while a program writes to it.  Mounting needs
// root (the tests run as root); where it cannot be done the test fails and
// says why: a test that skips would hide what it guards.
#pragma once

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class TSmallTmpfs {
  public:
    // size: as mount takes it, such as "16k".
    explicit TSmallTmpfs(const std::string& size) {
        const std::string options = "size=" + size + ",mode=0755";
        if (::mount("tarvek2-test", FFolder.path().c_str(), "tmpfs", 0, options.c_str()) == 0)
            FMounted = true;
        else
            FWhyNot = "cannot mount a tmpfs of " + size + " on " + FFolder.path().string() + ": " +
                      std::strerror(errno) +
                      " (this test needs root, or CAP_SYS_ADMIN, to mount a file system)";
    }
    ~TSmallTmpfs() {
        if (FMounted) ::umount2(FFolder.path().c_str(), MNT_DETACH);
    }
    TSmallTmpfs(const TSmallTmpfs&) = delete;
    TSmallTmpfs& operator=(const TSmallTmpfs&) = delete;

    bool mounted() const { return FMounted; }
    // Why it is not mounted, for the test's failure.
    const std::string& whyNot() const { return FWhyNot; }
    const std::filesystem::path& path() const { return FFolder.path(); }

    // Fills what is left with a file of its own; true once a write found the
    // file system full.
    bool fill() const {
        const std::string name = (FFolder.path() / "filler").string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::string block(4096, 'x');
        ssize_t n = 0;
        do
            n = ::write(fd, block.data(), block.size());
        while (n > 0);
        const bool full = n < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

  private:
    TTempFolder FFolder{"tarvek2-tmpfs"};
    bool FMounted = false;
    std::string FWhyNot;
};
