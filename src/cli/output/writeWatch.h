// The records a run writes (standard output, each port's log file) and
// whether each came out whole.  Every write to them goes through a
// TWatchedStream, which remembers the first write that failed and its cause
// (what the system said at the failing call, writeError.h); the run goes on, says so
// once per record on the error stream, and does not end with the status of a
// whole record (exitCodes.h).
#pragma once

#include "cli/output/writeError.h"

#include <deque>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// The cause of a failed write for the operator ("No space left on device")
// from the system's error number; 0 when the system did not say.
std::string writeErrorText(int err);

class TWrittenRecord {
  public:
    // what: as the note names it, "the log file /x/ttyUSB0.log" or "to
    // standard output".  readerMayLeave: a pipe whose reader went away is
    // not a loss: the reader took what it wanted
    // ("tarvek2-cli update ... | head").
    TWrittenRecord(std::string what, bool readerMayLeave)
        : FWhat(std::move(what)), FReaderMayLeave(readerMayLeave) {}

    // A write failed so; the first one counts.
    void fail(const TWriteError& error);
    bool failed() const { return FFailed; }
    // Failed, and not because the reader left.
    bool incomplete() const;
    // "cannot write the log file /x/ttyUSB0.log: No space left on device;
    // its record is incomplete."
    std::string note() const;

  private:
    friend class TRecordWatch;
    std::string FWhat;
    bool FReaderMayLeave;
    bool FFailed = false;
    TWriteError FError;
    bool FTold = false;
};

// Every record of one run.
class TRecordWatch {
  public:
    // A record that lives as long as the watch.
    TWrittenRecord& add(std::string what, bool readerMayLeave);
    // The note of each record found incomplete since the last call, each
    // line starting with "tarvek2-cli: " and ending with a line break;
    // empty when there is nothing new to tell.
    std::string takeNotes();
    // The same notes as texts, without the program's name and line break.
    std::vector<std::string> takeNoteTexts();
    bool incomplete() const;

  private:
    std::deque<TWrittenRecord> FRecords;
};

// Passes everything on to target unbuffered, and tells record of a write or
// a flush that target refused.
class TWatchedBuf final : public std::streambuf {
  public:
    TWatchedBuf(std::streambuf* target, TWrittenRecord& record)
        : FTarget(target), FRecord(record) {}

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    std::streambuf* FTarget;
    TWrittenRecord& FRecord;
};

// An output stream over another stream's buffer whose failed writes reach
// record.  Once a write failed the stream is bad and writes nothing more.
class TWatchedStream final : public std::ostream {
  public:
    TWatchedStream(std::ostream& target, TWrittenRecord& record)
        : std::ostream(nullptr), FBuf(target.rdbuf(), record) {
        rdbuf(&FBuf);
    }

  private:
    TWatchedBuf FBuf;
};
