#include "station/isoTime.h"

#include "platform/uLocalTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::string isoTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    const std::tm local = localTime(t);
    std::tm utc = utcTime(t);
    // The offset from UTC: the UTC fields read back as local wall time, in
    // the daylight-saving state of now, lie the offset before now.
    utc.tm_isdst = local.tm_isdst;
    const long offset = static_cast<long>(std::difftime(t, std::mktime(&utc)));
    const long offsetMin = (offset < 0 ? -offset : offset) / 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<int>(ms), offset < 0 ? '-' : '+',
                  offsetMin / 60, offsetMin % 60);
    return buf;
}
