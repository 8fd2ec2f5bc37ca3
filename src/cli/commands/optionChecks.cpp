/*
 * Builds option checks for the command-line parser that return an empty string for a good value
 * and a worded complaint otherwise.
 */
#include "cli/commands/optionChecks.h"

#include <CLI/CLI.hpp>

#include <stdexcept>

CLI::Validator wholeNumber(int least, int most) {
    return CLI::Validator(
        [least, most](std::string& s) {
            std::size_t used = 0;
            int n = 0;
            try {
                n = std::stoi(s, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The used check rejects trailing text: "12x" parses as 12 with used 2 of 3. Either
            // std::stoi failure, no digits or outside int's range, sets used to 0.
            if (used == 0 || used != s.size() || n < least || n > most)
                return (most == least + 1 ? std::to_string(least) + " or " + std::to_string(most)
                                          : "a whole number from " + std::to_string(least) +
                                                " to " + std::to_string(most)) +
                       " is needed, not \"" + s + "\"";
            return std::string();
        },
        "");
}

std::string notEmpty(const std::string& value, const char* what) {
    return value.empty() ? std::string("an empty ") + what : std::string();
}
