// The platform's part of the hard-end notes (hardEndNotes.h): the log file
// opened for appending, one write to it, and the local time of day, each
// safe in a signal handler (POSIX) or the console handler's thread
// (Windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A file open for appending; -1 where it did not open.
std::intptr_t openNoteFile(const std::string& path);
void closeNoteFile(std::intptr_t file);
// Whether the file's last byte ends a line (also true for an empty file or
// where that cannot be told).
bool endsWithLineBreak(std::intptr_t file) noexcept;
// Appends n bytes in one write (a second one for a rest the first left).
void appendToNoteFile(std::intptr_t file, const char* data, std::size_t n) noexcept;
// "hh-nn-ss" of the local time now, into at (8 characters, no terminator).
void stampTimeOfDay(char* at) noexcept;
// Takes the local time's offset from UTC now, for stampTimeOfDay() in a
// signal handler, which cannot ask for the time zone.
void takeUtcOffset();
// The line break of a log file.
extern const char* const cNoteLineBreak;
