/*
 * Parses the header text of an update image. The pieces are integer conversion, line splitting
 * that drops a trailing CR, and exact key=value matching. readHeaderLines combines them to fill a
 * TBl3FileHeader field by field, in the fixed key order of cHeaderKeys. readFileHeader reads eight
 * lines from a stream and hands them to readHeaderLines.
 */
#include "images/uFWVersions.h"

#include <cstdint>
#include <limits>

namespace {

bool isHexDigit(char c, int& v) {
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else
        return false;
    return true;
}

} // namespace

bool tryStrToInt(const std::string& s, std::int32_t& value) {
    std::size_t i = 0;
    // Only spaces are skipped, not tabs or other blanks.
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    // A sign may come before the prefix; for example, "-$1F" gives -31 and "0x10" gives 16.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Nothing left after the sign or prefix fails; for example, "", "-" or "0x".
    if (i >= s.size()) return false;
    // The magnitude may reach 2^31 for a negative number.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        int digit = 0;
        if (base == 10) {
            if (s[i] < '0' || s[i] > '9') return false;
            digit = s[i] - '0';
        } else if (!isHexDigit(s[i], digit)) {
            return false;
        }
        magnitude = magnitude * base + digit;
        // The check runs after every digit, so the magnitude stays at most 2^31 before the next
        // step, and times 16 plus 15 it still fits in 64 bits.
        if (magnitude > limit) return false;
    }
    // The negation is done in 64 bits, so -2^31 casts to the smallest 32-bit value without
    // overflow.
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

std::int32_t strToInt(const std::string& s) {
    std::int32_t value = 0;
    if (!tryStrToInt(s, value))
        throw EConvertError("'" + s + "' ist kein g\xC3\xBCltiger Integerwert");
    return value;
}

bool readTextLine(std::istream& in, std::string& sLine) {
    sLine.clear();
    // A final line break is followed by end of file, so peek sees the end and no extra empty line
    // is reported.
    if (!in.good() || in.peek() == std::char_traits<char>::eof()) return false;
    std::getline(in, sLine);
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    return true;
}

std::vector<std::string_view> splitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A trailing LF gives no final empty line; for example, "a\r\nb\n" gives "a" and "b". Empty
    // lines in between are kept.
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) lf = text.size();
        std::string_view line = text.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

void splitHeaderLine(const std::string& sLine, const std::string& sKey, std::string& sValue) {
    sValue.clear();
    const auto eq = sLine.find('=');
    if (eq == std::string::npos) return;
    // The key must be the whole text before the first '='; for example, "class=5" gives "5", while
    // "classes=5" gives nothing. The value itself may contain '='.
    if (sLine.compare(0, eq, sKey) != 0 || eq != sKey.size()) return;
    sValue = sLine.substr(eq + 1);
}

bool readFileHeader(std::istream& F, TBl3FileHeader& Header) {
    // Exactly eight lines are always read; lines past the end of the input stay empty.
    std::vector<std::string> lines(8);
    for (std::string& line : lines)
        readTextLine(F, line);
    return readHeaderLines(std::vector<std::string_view>(lines.begin(), lines.end()), Header);
}

bool readHeaderLines(const std::vector<std::string_view>& lines, TBl3FileHeader& Header) {
    std::string value;
    int n = 0;
    auto next = [&]() {
        // Indexes past the supplied lines count as empty lines, whose empty values make strToInt
        // throw for the numeric fields.
        const std::string line(n < static_cast<int>(lines.size()) ? lines[n] : std::string_view());
        splitHeaderLine(line, cHeaderKeys[n++], value);
        return value;
    };
    // Only the low 16 bits are kept; for example, -1 gives 0xFFFF and 65536 gives 0.
    auto low16 = [](std::int32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); };

    const std::string bl = next();
    // The bootloader value is compared as text, not converted; for example, "03" gives 0xFFFF.
    Header.vorn_bl = bl == "2" ? 2 : bl == "3" ? 3 : 0xFFFF;
    Header.vorn_bl_ver = low16(strToInt(next()));
    Header.vorn_class = low16(strToInt(next()));
    Header.vorn_verH = low16(strToInt(next()));
    Header.vorn_verL = low16(strToInt(next()));
    Header.vorn_platform = low16(strToInt(next()));
    Header.vorn_print = low16(strToInt(next()));
    Header.vorn_date = next();
    // Failure is reported only by the EConvertError exception, so the result is always true.
    return true;
}
