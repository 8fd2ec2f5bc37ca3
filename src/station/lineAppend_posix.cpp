#include "station/lineAppend.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of text; the count written and 0, or the error that stopped it.
int writeAll(int fd, const std::string& text, std::size_t& written) {
    written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        // The first write takes all of it unless the disk is full; the next
        // one then says why.
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

int appendWhole(const std::string& path, const std::string& header, const std::string& text) {
    // Made here and now: the header goes first.  Else appended to as it is.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool fresh = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (!fresh && ::fstat(fd, &st) == 0 && st.st_size == 0) fresh = true;
    const std::string all = fresh ? header + text : text;
    std::size_t written = 0;
    int error = writeAll(fd, all, written);
    if (error != 0 && written > 0) {
        // Part of it went in: take it back, unless another writer has
        // appended since (then its line follows ours and must stay).
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end >= 0 && ::fstat(fd, &st) == 0 && st.st_size == end &&
            ::ftruncate(fd, end - static_cast<off_t>(written)) != 0) {
            // The part stays; the error reported says the line is not whole.
        }
    }
    // On the disk before the run says it is recorded.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}
