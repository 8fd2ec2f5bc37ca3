// A stream buffer that refuses what it is given as a full disk or a closed
// pipe does, with the system's error number set: at once, or, as a buffered
// file on a full disk does, only when it is flushed.
#pragma once

#include <cerrno>
#include <streambuf>
#include <string>

class TFailingBuf final : public std::streambuf {
  public:
    enum class TWhen { atWrite, atFlush };
    TFailingBuf(int err, TWhen when) : FErr(err), FWhen(when) {}

    std::string taken; // what it took (before a flush that then failed)

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (FWhen == TWhen::atWrite) {
            errno = FErr;
            return 0;
        }
        taken.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int sync() override {
        if (FWhen == TWhen::atWrite || taken.empty()) return 0;
        errno = FErr;
        return -1;
    }

  private:
    int FErr;
    TWhen FWhen;
};
