// "station" without hot-plug events: the port watcher then reads the port
// list itself every so often.  The operator is told once, with the reason
// where it is known, since a logger plugged in is then noticed only at the
// next reading.
#pragma once

#include <string>

// The note's words (without the program's name in front); rescanMs: how
// often the list is read; patterns: the ports are those that --port names,
// not the USB serial ports.
std::string hotPlugFallbackNote(int rescanMs, bool patterns = false);
