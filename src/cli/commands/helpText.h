// The help of tarvek2-cli and of each of its commands, for a person: within
// 80 columns, the options with the value they take and what they do, and
// nothing of the parser's own notation.  What an option's value may be, its
// default and what it excludes are said in its description, in words.
#pragma once

#include <string>

namespace CLI {
class App;
}

// The longest line of a help text.
inline constexpr std::size_t cHelpLineLength = 79;

// Makes the app and every command added to it afterwards print their help
// with helpText(), also for --help; the help flag's own description too.
void useHelpText(CLI::App& app);

// The help of the program (app without a parent) or of one of its commands:
// what it does, "Usage: tarvek2-cli COMMAND [OPTIONS] [FILE]", its
// arguments, commands and options, then its footer (exit statuses,
// examples).
std::string helpText(const CLI::App& app);
