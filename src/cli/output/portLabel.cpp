#include "cli/output/portLabel.h"

#include <algorithm>

namespace {

const std::string cCutMark = "..";
// Beside the middle, at least this much of the name.
constexpr std::size_t cShortestLabel = 14;
// A name shorter than this after the shared folders keeps its own folder.
constexpr std::size_t cShortestName = 4;
// A middle longer than this (names that share little) is cut to its end.
constexpr std::size_t cLongestMiddle = 24;

bool partBegins(char c) {
    return c == '_' || c == '-' || c == '.' || c == '/' || c == '\\' || c == ' ';
}

std::size_t sharedStart(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

} // namespace

TPortLabels::TPortLabels(const std::vector<std::string>& ports) {
    if (ports.empty()) return;
    std::size_t folder = ports.front().size();
    for (const auto& p : ports)
        folder = std::min(folder, sharedStart(ports.front(), p));
    const auto slash = ports.front().find_last_of("/\\", folder == 0 ? 0 : folder - 1);
    FFolder = folder == 0 || slash == std::string::npos ? std::string()
                                                        : ports.front().substr(0, slash + 1);

    std::vector<std::string> names;
    for (const auto& p : ports)
        names.push_back(withoutFolder(p));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const auto& n : names)
        FWidest = std::max(FWidest, n.size());
    // One name alone has nothing to be told apart from.
    if (names.size() < 2) {
        FShortest = std::min(FWidest, cShortestLabel);
        return;
    }
    std::size_t start = names.front().size();
    for (const auto& n : names)
        start = std::min(start, sharedStart(names.front(), n));
    std::size_t end = names.front().size() - start;
    for (const auto& n : names) {
        std::size_t e = 0;
        while (e < n.size() - start && e < end &&
               n[n.size() - 1 - e] == names.front()[names.front().size() - 1 - e])
            ++e;
        end = std::min(end, e);
    }
    FStart = names.front().substr(0, start);
    FEnd = names.front().substr(names.front().size() - end);
    std::size_t middle = 0;
    for (const auto& n : names)
        middle = std::max(middle, n.size() - start - end);
    FShortest =
        std::min(FWidest, std::max(cShortestLabel,
                                   std::min(middle + 2 * cCutMark.size() + 4, cLongestMiddle)));
}

std::string TPortLabels::withoutFolder(const std::string& port) const {
    if (FFolder.empty() || port.rfind(FFolder, 0) != 0) return port;
    // A name of a few characters keeps its own folder: "pts/5", not "5".
    std::size_t cut = FFolder.size();
    if (port.size() - cut < cShortestName && cut >= 2) {
        const auto slash = FFolder.find_last_of("/\\", cut - 2);
        cut = slash == std::string::npos ? 0 : slash + 1;
    }
    return port.substr(cut);
}

std::string TPortLabels::label(const std::string& port, std::size_t width) const {
    const std::string name = withoutFolder(port);
    if (name.size() <= width) return name;
    const std::size_t mark = cCutMark.size();
    auto tail = [&] {
        return width <= mark ? name.substr(name.size() - width)
                             : cCutMark + name.substr(name.size() - (width - mark));
    };
    const bool shared = name.size() >= FStart.size() + FEnd.size() && name.rfind(FStart, 0) == 0 &&
                        name.compare(name.size() - FEnd.size(), FEnd.size(), FEnd) == 0;
    if (!shared) return tail();
    const std::string middle =
        name.substr(FStart.size(), name.size() - FStart.size() - FEnd.size());
    // The middle with a mark on each side: what is left over goes first to
    // the end of the shared start (a serial number begins there), then to
    // the beginning of the shared end.
    if (middle.size() + 2 * mark > width) return tail();
    std::size_t room = width - middle.size() - 2 * mark;
    std::size_t before = std::min(room, FStart.size());
    if (before == FStart.size()) {
        room += mark; // no mark in front
    } else if (!partBegins(FStart[FStart.size() - before - 1])) {
        // From where a part begins, when one does within.
        const std::string kept = FStart.substr(FStart.size() - before);
        const auto part = std::find_if(kept.begin(), kept.end(), partBegins);
        if (part != kept.end()) before = static_cast<std::size_t>(kept.end() - part) - 1;
    }
    room -= before;
    std::size_t after = FEnd.size();
    if (room + mark < FEnd.size()) {
        after = room;
        // Up to where a part begins, when the cut does not fall there.
        if (!partBegins(FEnd[after]))
            for (std::size_t i = after; i-- > 0;)
                if (partBegins(FEnd[i])) {
                    after = i;
                    break;
                }
    }
    std::string label;
    if (before < FStart.size()) label += cCutMark;
    label += FStart.substr(FStart.size() - before) + middle + FEnd.substr(0, after);
    if (after < FEnd.size()) label += cCutMark;
    return label;
}
