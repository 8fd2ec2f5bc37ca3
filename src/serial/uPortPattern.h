// Ports named by patterns, for a front end that is told which ports to watch
// (tarvek2-cli station --port) instead of taking the USB serial ports: shell
// wildcards over the device files on POSIX ("/dev/ttyUSB*",
// "/dev/serial/by-id/*", a folder of links), over the port names of the
// serial device map on Windows ("COM*").  The platform files find the
// present ports; the matching rule for names is shared.
#pragma once

#include <string>
#include <vector>

// True when name matches pattern: "*" stands for any run of characters, "?"
// for one, "[...]" for one of a set (ranges such as "0-9"; "[!...]" or
// "[^...]" for one not in it).  caseBlind: ASCII letters match either case
// (Windows port names).  A "[" without its "]" stands for itself.
bool wildcardMatch(const std::string& pattern, const std::string& name, bool caseBlind);

// The pattern as the platform reads it: on POSIX a pattern that does not
// begin with "/" lies under /dev ("ttyUSB*" is "/dev/ttyUSB*", "pts/*" is
// "/dev/pts/*"), by the one rule of devicePath() for port names; on Windows a
// leading "\\.\" is dropped, so that the pattern matches port names.
std::string portPatternPath(const std::string& pattern);

// Replaces sl with the present ports that the patterns match, the patterns
// in the order given (the names of one pattern sorted on POSIX, in the
// device map's order on Windows), and each device once, under the first
// name found: "/dev/ttyUSB*" and "/dev/serial/by-id/*" together name each
// USB serial port once.  On POSIX only character devices count (links are
// followed; a link whose device has gone is no port).
void getMatchingPorts(const std::vector<std::string>& patterns, std::vector<std::string>& sl);

// What the port's name stands for now: a text that changes when the device
// file or the link of that name is made anew (a logger pulled and plugged in
// again between two looks at the list); empty where that cannot be told
// (Windows, or a name that is not there).
std::string portInstance(const std::string& port);
