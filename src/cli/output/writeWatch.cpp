/*
 * Keeps, for each record a run writes, the first failed write and its cause, and turns failures
 * into notes for the operator. TWatchedBuf passes each character, block and flush on to its target
 * buffer, clearing the system's error just before, and hands that error to its TWrittenRecord when
 * the target refuses. TRecordWatch keeps its records in a deque, so the references add() returns
 * stay valid as more records are added. takeNoteTexts() marks each record it reports, so a note is
 * given once.
 */
#include "cli/output/writeWatch.h"

#include <algorithm>
#include <system_error>

std::string writeErrorText(int err) {
    return err == 0 ? std::string("the system gave no cause")
                    : std::generic_category().message(err);
}

void TWrittenRecord::fail(const TWriteError& error) {
    // Later failures leave the first cause in place, so the note names the write that cut the
    // record short.
    if (FFailed) return;
    FFailed = true;
    FError = error;
}

bool TWrittenRecord::incomplete() const {
    // Example: standard output added with readerMayLeave true, whose pipe reader left (readerLeft
    // set), has failed but is not incomplete, so no note is given for it.
    return FFailed && !(FReaderMayLeave && FError.readerLeft);
}

std::string TWrittenRecord::note() const {
    return "cannot write " + FWhat + ": " + writeErrorText(FError.err) +
           "; its record is incomplete.";
}

TWrittenRecord& TRecordWatch::add(std::string what, bool readerMayLeave) {
    return FRecords.emplace_back(std::move(what), readerMayLeave);
}

std::vector<std::string> TRecordWatch::takeNoteTexts() {
    std::vector<std::string> notes;
    for (auto& r : FRecords)
        if (r.incomplete() && !r.FTold) {
            r.FTold = true;
            notes.push_back(r.note());
        }
    return notes;
}

std::string TRecordWatch::takeNotes() {
    std::string notes;
    for (const auto& note : takeNoteTexts())
        notes += "tarvek2-cli: " + note + '\n';
    return notes;
}

bool TRecordWatch::incomplete() const {
    return std::any_of(FRecords.begin(), FRecords.end(),
                       [](const TWrittenRecord& r) { return r.incomplete(); });
}

// The cause is cleared before each call on, so that a failure the system
// gave no cause for is not blamed on an older one.

TWatchedBuf::int_type TWatchedBuf::overflow(int_type c) {
    // An eof passed in carries no character, so nothing goes to the target and not_eof reports
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    clearWriteError();
    if (traits_type::eq_int_type(FTarget->sputc(traits_type::to_char_type(c)),
                                 traits_type::eof())) {
        FRecord.fail(lastWriteError());
        return traits_type::eof();
    }
    return c;
}

std::streamsize TWatchedBuf::xsputn(const char* s, std::streamsize n) {
    clearWriteError();
    const std::streamsize written = FTarget->sputn(s, n);
    // A short write, even of zero bytes, fails the record; the stream receives the short count and
    // goes bad.
    if (written < n) FRecord.fail(lastWriteError());
    return written;
}

int TWatchedBuf::sync() {
    clearWriteError();
    if (FTarget->pubsync() == 0) return 0;
    FRecord.fail(lastWriteError());
    return -1;
}
