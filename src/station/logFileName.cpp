/*
 * Builds a log file's name from a port name and a local start time, and a path in the log folder
 * that no file holds yet.
 */
#include "station/logFileName.h"

#include "platform/uLocalTime.h"

std::string logFileName(const std::string& port, const std::tm& t) {
    std::string base = port;
    // Trailing separators go first, so "/dev/ttyUSB0/" still yields "ttyUSB0" and not an empty
    // name.
    while (!base.empty() && (base.back() == '/' || base.back() == '\\'))
        base.pop_back();
    const auto slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base.erase(0, slash + 1);
    // These characters cannot stand in a Windows file name; a name left empty by the stripping
    // becomes "port".
    for (char& c : base)
        if (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            c = '_';
    if (base.empty()) base = "port";
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
    return base + "-" + stamp + ".log";
}

std::filesystem::path newLogPath(const std::string& dir, const std::string& port) {
    namespace fs = std::filesystem;
    const std::string name = logFileName(port, localTime(std::time(nullptr)));
    fs::path path = fs::path(dir) / name;
    std::error_code ec;
    // A failing exists() sets ec and returns false, which ends the loop with the current path.
    // substr drops ".log", so the second name is "ttyUSB0-20261210-141502-2.log".
    for (int n = 2; fs::exists(path, ec); ++n)
        path = fs::path(dir) / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".log");
    return path;
}
