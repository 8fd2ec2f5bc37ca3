/*
 * The POSIX side of the hard-end notes: the log has a descriptor of its own, and the check of its
 * last byte, the append and the time stamp use only system calls and an atomic, with no
 * allocation. A signal handler cannot ask for the time zone, so takeUtcOffset() stores the local
 * offset in gUtcOffsetS beforehand and stampTimeOfDay() adds it to the clock's seconds.
 */
#include "cli/run/hardEndFile.h"

#include "platform/uLocalTime.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<long> gUtcOffsetS{0};

} // namespace

const char* const cNoteLineBreak = "\n";

std::intptr_t openNoteFile(const std::string& path) {
    // Read too: the last byte tells whether the log's last line is whole.
    return ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
}

void closeNoteFile(std::intptr_t file) {
    if (file >= 0) ::close(static_cast<int>(file));
}

bool endsWithLineBreak(std::intptr_t file) noexcept {
    struct stat st {};
    if (::fstat(static_cast<int>(file), &st) != 0 || st.st_size == 0) return true;
    char last = '\n';
    // A failed read counts as a line break, so at worst no break is added before the note.
    return ::pread(static_cast<int>(file), &last, 1, st.st_size - 1) != 1 || last == '\n';
}

void appendToNoteFile(std::intptr_t file, const char* data, std::size_t n) noexcept {
    std::size_t done = 0;
    // At most three tries: a write cut short by EINTR or writing zero bytes is tried again, any
    // other error gives up and leaves the rest unwritten.
    for (int tries = 0; done < n && tries < 3; ++tries) {
        const ssize_t w = ::write(static_cast<int>(file), data + done, n - done);
        if (w > 0)
            done += static_cast<std::size_t>(w);
        else if (w < 0 && errno != EINTR)
            break;
    }
}

void stampTimeOfDay(char* at) noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long day = 24 * 3600;
    // UTC seconds of the day plus the offset, brought into 0..86399: 3600 s past midnight UTC with
    // an offset of -7200 gives -3600, then 82800, that is 23-00-00.
    const long s = ((static_cast<long>(now.tv_sec % day) + gUtcOffsetS.load()) % day + day) % day;
    const int parts[3] = {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                          static_cast<int>(s % 60)};
    for (int i = 0; i < 3; ++i) {
        at[i * 3] = static_cast<char>('0' + parts[i] / 10);
        at[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
        if (i < 2) at[i * 3 + 2] = '-';
    }
}

void takeUtcOffset() {
    gUtcOffsetS.store(localTime(std::time(nullptr)).tm_gmtoff);
}
