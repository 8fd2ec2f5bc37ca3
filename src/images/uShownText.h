// Text that comes from an image file (a header value, a line) as it may be
// shown to a person: its control characters escaped, so that a file cannot
// move a terminal's cursor, clear its screen or retitle its window.
#pragma once

#include <string>
#include <string_view>

// Image files are 8-bit text: where the bytes are UTF-8 they are read as
// UTF-8, any other byte stands for one character of its own.  A control
// character is one of U+0000-U+001F, U+007F (DEL) and U+0080-U+009F, the
// last whether written as UTF-8 or as a single byte.
bool hasControlChars(std::string_view text);

// text with every control character, and every byte that is not part of
// UTF-8, written as \x and two lower-case hex digits per byte ("\x1b[2J");
// everything else, a backslash included, stays as it is.
std::string shownText(std::string_view text);
