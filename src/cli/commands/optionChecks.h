// Checks of option values that say what is wrong in words, for the usage
// error ("tarvek2-cli: --max-restarts: a whole number from 0 to 1000 is
// needed, not "x"").
#pragma once

#include <string>

namespace CLI {
class Validator;
}

// A whole number from least to most.
CLI::Validator wholeNumber(int least, int most);

// "an empty <what>" for an empty value, else nothing.
std::string notEmpty(const std::string& value, const char* what);
