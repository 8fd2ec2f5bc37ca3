// Appending whole lines to a file that several runs share (results.csv): the
// text goes out in one write to a file opened for appending, so that neither
// a crash nor a second program writing at the same time leaves part of a
// line or a line inside another.  The platform files do the writing.
#pragma once

#include <string>

// Appends text to the file at path (made when missing), with header in front
// of it in the same write when the file is new or empty.  0 when all of it is
// in the file and on the disk; else the C library's error number for the
// cause (ENOSPC, EACCES, ...), and where the system took part of the text,
// that part is taken back again unless another writer appended after it.
int appendWhole(const std::string& path, const std::string& header, const std::string& text);
