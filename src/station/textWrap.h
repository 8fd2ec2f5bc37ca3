// Text for a person, broken into lines at the blanks between its words so
// that no line is wider than the room it has (the terminal's width, the
// help's 80 columns).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The words of text in lines of at most maxLength characters: the first
// line starts with lead (as it is), the others with indent blanks.  A word
// longer than a line's room is cut.
std::vector<std::string> wrappedLines(const std::string& text, std::size_t maxLength,
                                      std::size_t indent, const std::string& lead = {});

// The same lines joined by line breaks, none at the end.
std::string wrappedText(const std::string& text, std::size_t maxLength, std::size_t indent,
                        const std::string& lead = {});
