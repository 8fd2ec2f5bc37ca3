/*
 * Writes the hour, minute and second of a tm as zero-padded HH:MM:SS.
 */
#include "station/timeOfDay.h"

#include <cstdio>

std::string timeOfDay(const std::tm& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}
