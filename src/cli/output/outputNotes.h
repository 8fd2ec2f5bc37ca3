// Notes for the operator on the error stream, in every output mode, where
// the system's own texts leave one stuck.
#pragma once

#include "cli/run/cancelSignal.h"
#include "station/portOutput.h"

#include <ostream>
#include <string>
#include <vector>

// Every note begins with the program's name, as its other messages do.
inline const std::string cNotePrefix = "tarvek2-cli: ";

// The notes of a port's run when it ends, without cNotePrefix: the hint of
// the outcome, the give-up note of the restarts, and what became of the
// logger (loggerFateNote).
std::vector<std::string> outcomeNotes(const TPortResult& result);

// Notes as lines, each beginning with cNotePrefix and label (a port's name
// and ": ", or nothing): for a terminal of maxLength characters a line
// (maxLength > 0) broken between words, the further lines indented; else a
// note a line.
std::vector<std::string> noteLines(const std::vector<std::string>& notes, std::size_t maxLength,
                                   const std::string& label = {});

// outcomeNotes() as noteLines().
void printOutcomeNotes(std::ostream& err, const TPortResult& result, std::size_t maxLength = 0);

// Whether the logger was switched into its bootloader, how many records it
// took (each echo counted), what it reported after its restart and, where it
// waits in its bootloader, how to bring it back: "the logger was switched
// into its bootloader, and no record was written. It waits in its
// bootloader: to bring it back, run an update, or power-cycle it."  "It runs
// the new firmware" only where the restarted logger reports the image's
// version; otherwise the version it reports.
std::string loggerFateNote(const TSessionOutcome& outcome);

// The note printed once when a request to stop reaches the sessions, without
// cNotePrefix: what stops, and how to quit at once after the request that
// came ("Press Ctrl-C again" only after a Ctrl-C).
std::string cancelNote(bool severalPorts, TStopRequest request);
