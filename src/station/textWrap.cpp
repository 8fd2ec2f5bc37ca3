/*
 * Splits text at whitespace and fills lines greedily. A word joins the current line after one
 * blank if it fits; otherwise it starts a new line that opens with indent blanks, while the first
 * line opens with lead. A word wider than the room left is cut across lines. wrappedText joins the
 * lines with line breaks.
 */
#include "station/textWrap.h"

#include <sstream>

std::vector<std::string> wrappedLines(const std::string& text, std::size_t maxLength,
                                      std::size_t indent, const std::string& lead) {
    std::vector<std::string> lines;
    std::string line = lead;
    bool hasWord = false; // a word stands on the line
    auto newLine = [&] {
        lines.push_back(line);
        line = std::string(indent, ' ');
        hasWord = false;
    };
    std::istringstream words(text);
    // Runs of blanks, tabs and line breaks all count as one separator, so the text's own line
    // breaks are lost.
    for (std::string w; words >> w;) {
        // Example: maxLength 10, line "one two" (7) and word "three": 7 + 1 + 5 = 13 > 10, so a
        // new line starts.
        if (hasWord && line.size() + 1 + w.size() > maxLength) newLine();
        if (hasWord || line.size() + w.size() <= maxLength) {
            line += (hasWord ? " " : "") + w;
            hasWord = true;
            continue;
        }
        // Longer than a whole line: as much as fits on each.
        for (;;) {
            // When lead or indent already fills the room, one character goes on each line, so the
            // loop still ends.
            const std::size_t take = maxLength > line.size() ? maxLength - line.size() : 1;
            line += w.substr(0, take);
            hasWord = true;
            w.erase(0, take);
            if (w.empty()) break;
            newLine();
        }
    }
    // A last line holding only lead or indent is dropped; empty text gives no lines.
    if (hasWord) lines.push_back(line);
    return lines;
}

std::string wrappedText(const std::string& text, std::size_t maxLength, std::size_t indent,
                        const std::string& lead) {
    std::string out;
    for (const auto& l : wrappedLines(text, maxLength, indent, lead))
        out += (out.empty() ? "" : "\n") + l;
    return out;
}
