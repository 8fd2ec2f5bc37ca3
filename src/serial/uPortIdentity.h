// Which device a port name opens, so that two names of one device are known
// as one port: a link and what it points to ("/dev/serial/by-id/..." and
// "/dev/ttyUSB0"), "/dev/./pts/../pts/3" and "pts/3", "com5" and "COM5".
// Two sessions on one device would fight over it, and the second would be
// told the port is in use by another program when that program is its own
// run.
#pragma once

#include <string>

// A key that is the same for two port names exactly when they open the same
// device, as far as the system tells.  POSIX: the device number (st_rdev) of
// what the name's device file leads to after every link (the file itself
// where it is no device); where it leads nowhere, its canonical path, so that
// a missing port stays a port of its own and gets its own note that it does
// not open.  Windows: the device the name stands for (QueryDosDeviceW), or
// the upper-cased name where the system knows none.
std::string portIdentity(const std::string& sPort);
