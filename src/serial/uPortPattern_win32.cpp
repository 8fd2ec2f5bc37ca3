// Port patterns on Windows: the port names of the serial device map ("COM5"),
// matched without regard to case, each port once.
#include "serial/uPortIdentity.h"
#include "serial/uPortList_win32.h"
#include "serial/uPortPattern.h"

#include <set>

std::string portPatternPath(const std::string& pattern) {
    const std::string device = "\\\\.\\";
    return pattern.rfind(device, 0) == 0 ? pattern.substr(device.size()) : pattern;
}

void getMatchingPorts(const std::vector<std::string>& patterns, std::vector<std::string>& sl) {
    sl.clear();
    std::vector<std::string> ports;
    getEverySerialPort(ports);
    std::set<std::string> taken; // the devices found so far (portIdentity)
    for (const auto& pattern : patterns)
        for (const auto& port : ports)
            if (wildcardMatch(portPatternPath(pattern), port, true) &&
                taken.insert(portIdentity(port)).second)
                sl.push_back(port);
}

std::string portInstance(const std::string&) {
    return {};
}
