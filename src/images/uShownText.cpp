/*
 * Decides, byte by byte, whether text from an image holds control characters and escapes them for
 * display. Valid UTF-8 sequences are decoded so that C1 controls written as two bytes are caught;
 * any byte outside a valid sequence is judged as one character of its own code.
 */
#include "images/uShownText.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence at text[i] (2 to 4), and its code point;
// 0 when the bytes there are not UTF-8 (ASCII included: 1 byte each is the
// caller's case).
std::size_t utf8Sequence(std::string_view text, std::size_t i, std::uint32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    std::size_t n = 0;
    std::uint32_t min = 0;
    // Lead bytes C0, C1 and F5 to FF are left out: C0 and C1 can only start over-long forms, and
    // F5 and above only code points past U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        code = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        code = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        code = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not UTF-8.
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Over-long forms, surrogates and code points beyond U+10FFFF are not UTF-8.
    if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return n;
}

bool isControl(std::uint32_t code) {
    // Applied to decoded code points, so the bytes C2 85 (U+0085) count as a control as well as a
    // lone byte 0x85.
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

void appendEscaped(std::string& out, unsigned char b) {
    static const char cHex[] = "0123456789abcdef";
    out += "\\x";
    out += cHex[b >> 4];
    out += cHex[b & 0x0F];
}

} // namespace

bool hasControlChars(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t code = b;
        // A byte that starts no valid sequence falls back to its own value: a lone 0x85 gives code
        // 0x85, a control.
        std::size_t n = b < 0x80 ? 1 : utf8Sequence(text, i, code);
        if (n == 0) {
            code = b; // a byte of its own
            n = 1;
        }
        if (isControl(code)) return true;
        i += n;
    }
    return false;
}

std::string shownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t code = b;
        const std::size_t n = b < 0x80 ? 1 : utf8Sequence(text, i, code);
        if (n == 0 || isControl(code)) {
            // A control written as UTF-8 is escaped byte by byte: U+0085 becomes "\xc2\x85".
            for (std::size_t k = 0; k < (n == 0 ? 1 : n); ++k)
                appendEscaped(out, static_cast<unsigned char>(text[i + k]));
            i += n == 0 ? 1 : n;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}
