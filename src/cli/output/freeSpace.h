// The room left in a folder's file system, for the check that a run's log
// files fit before any port opens.  One implementation per platform:
// freeSpace_posix.cpp (statvfs), freeSpace_win32.cpp (GetDiskFreeSpaceExW).
#pragma once

#include <cstdint>
#include <string>

// The bytes this user may still write in the file system that holds dir;
// false, with why, when the system cannot tell.
bool freeSpace(const std::string& dir, std::uint64_t& bytes, std::string& why);
