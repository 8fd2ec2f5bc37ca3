// The time a record (a log, a JSON object, results.csv) names.
#pragma once

#include <string>

// The local time now as ISO 8601 with milliseconds and the offset from UTC,
// such as 2024-05-02T14:05:09.123+02:00.
std::string isoTimeNow();
