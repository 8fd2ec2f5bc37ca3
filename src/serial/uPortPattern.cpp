// The matching rule of port patterns, the same on every platform.
#include "serial/uPortPattern.h"

#include <cstddef>

namespace {

char folded(char c, bool caseBlind) {
    return caseBlind && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A set "[...]" at pattern[p] (p at the "["): whether c is in it, and where
// the pattern goes on after it; false when the set has no closing "]".
bool matchSet(const std::string& pattern, std::size_t p, char c, bool caseBlind, bool& in,
              std::size_t& after) {
    std::size_t i = p + 1;
    const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated) ++i;
    const std::size_t first = i;
    bool found = false;
    // A "]" right after the opening (or after "!") is a member, as in the shell.
    while (i < pattern.size() && (pattern[i] != ']' || i == first)) {
        char lo = folded(pattern[i], caseBlind);
        char hi = lo;
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            hi = folded(pattern[i + 2], caseBlind);
            i += 2;
        }
        const char f = folded(c, caseBlind);
        if (f >= lo && f <= hi) found = true;
        ++i;
    }
    if (i >= pattern.size()) return false;
    in = found != negated;
    after = i + 1;
    return true;
}

} // namespace

bool wildcardMatch(const std::string& pattern, const std::string& name, bool caseBlind) {
    // Iterative, with one point to go back to: the last "*" and the name
    // position it now covers up to.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        bool step = false;
        std::size_t nextP = p + 1;
        if (p < pattern.size()) {
            const char pc = pattern[p];
            if (pc == '*') {
                starP = p++;
                starN = n;
                continue;
            }
            if (pc == '?') {
                step = true;
            } else if (pc == '[') {
                bool in = false;
                std::size_t after = 0;
                if (matchSet(pattern, p, name[n], caseBlind, in, after)) {
                    step = in;
                    nextP = after;
                } else {
                    step = name[n] == '[';
                }
            } else {
                step = folded(pc, caseBlind) == folded(name[n], caseBlind);
            }
        }
        if (step) {
            p = nextP;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
