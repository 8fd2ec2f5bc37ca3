// The time of day a result came, as a person reads it at the start of a
// station's result line: "14:05:09".
#pragma once

#include <ctime>
#include <string>

std::string timeOfDay(const std::tm& t);
