// The session's exception and its reason codes.  Every failure inside a
// session is raised as an EVorn and caught once, at the top of the session
// thread, which turns the reason into the final notification.
#pragma once

#include <stdexcept>
#include <string>

// The reason codes.  What each stands for, its text and its exit status:
// cAbortReasons (uAbortReasons.h).
inline constexpr int cEX_PORT_NOT_READY = 10;
inline constexpr int cEX_PORT_IO = 11;
inline constexpr int cEX_CANCELLED = 20;
inline constexpr int cEX_COMM_ERROR = 30;
inline constexpr int cEX_NO_UPDATE = 40;
inline constexpr int cEX_LOGGER_NOT_READY = 41;
inline constexpr int cEX_LAST_LINE = 42;
inline constexpr int cEX_CONVERSION = 43;
inline constexpr int cEX_PROG_REPEAT = 44;
inline constexpr int cEX_UPDATE_FAILED = 45;
inline constexpr int cEX_INVALID_ANSWER = 46;
inline constexpr int cEX_UPID_MISMATCH = 47;
inline constexpr int cEX_INFO_ONLY = 70;

class EVorn : public std::runtime_error {
  public:
    explicit EVorn(int iException_) : std::runtime_error(""), iException(iException_) {}
    EVorn(int iException_, const std::string& sMsg)
        : std::runtime_error(sMsg), iException(iException_) {}
    EVorn(int iException_, int iInfo)
        : std::runtime_error(std::to_string(iInfo)), iException(iException_) {}

    int iException;
};
