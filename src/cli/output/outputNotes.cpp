// Notes for the operator where the system's own texts leave one stuck.
#include "cli/output/outputNotes.h"

#include "session/uExceptions1V0.h"
#include "station/textWrap.h"

#include <string>

namespace {

// Further lines of a wrapped note start this many columns in, so they stand under the note's text
// rather than under the program's name.
constexpr std::size_t cNoteIndent = 4;

// Gives the opening clause of loggerFateNote for each way the bootloader switch went; a value the
// switch does not name yields an empty clause.
std::string entryText(TBootloaderEntry entry) {
    switch (entry) {
    case TBootloaderEntry::notSwitched:
        return "the logger was not switched into its bootloader";
    case TBootloaderEntry::maybeSwitched:
        return "the logger may have been switched into its bootloader (it did not answer after "
               "the switch)";
    case TBootloaderEntry::didNotEnter:
        return "the logger was told to switch into its bootloader but stayed in its application";
    case TBootloaderEntry::switched:
        return "the logger was switched into its bootloader";
    case TBootloaderEntry::alreadyIn:
        return "the logger was already in its bootloader when the run began";
    }
    return {};
}

// Four cases, checked in this order: writing never began, every record written, writing begun with
// none written, and part written. For example, 37 of 120 gives "37 of 120 records were written".
std::string recordsText(const TLoggerFate& f) {
    if (!f.writingBegun) return "no record was written";
    const std::string total = std::to_string(f.recordsTotal);
    if (f.recordsWritten == f.recordsTotal) return "all " + total + " records were written";
    if (f.recordsWritten == 0)
        return "the writing had begun, but no record of " + total + " was written";
    return std::to_string(f.recordsWritten) + " of " + total + " records were written";
}

// What the restarted logger reported where its class was not the image's.
std::string restartAnswerText(const TSessionOutcome& o) {
    const TLoggerFate& f = o.fate;
    // Without an answer after the restart there is nothing to report, so the empty text leaves the
    // sentence before it standing alone.
    if (!f.restartAnswered()) return {};
    std::string text = " After its restart it reports class " +
                       classText(f.classAfter, o.logger.print) + " and version " +
                       versionWordText(f.versionAfter);
    // The image's class is named only when an image was chosen, since otherwise there is no header
    // to take it from.
    if (o.image.chosen())
        text += ", not the image's class " +
                classText(o.image.header.vorn_class, o.image.header.vorn_print);
    return text + ".";
}

// What the restarted logger runs, as far as the identify after its restart
// tells: the class was checked, the version is compared here.
std::string newFirmwareText(const TSessionOutcome& o) {
    const TLoggerFate& f = o.fate;
    if (!o.image.chosen() || !f.restartAnswered()) return {};
    // The version word reported after the restart is compared with the one taken from the image's
    // header. On a mismatch the note shows both, the logger's as a word and the image's as its
    // version text.
    const std::int32_t expected = imageVersionWord(o.image.header);
    if (f.versionAfter == expected) return " It runs the new firmware.";
    return " It reports version " + versionWordText(f.versionAfter) + ", not the image's " +
           imageVersion(o.image.header) + ".";
}

std::string placeText(const TSessionOutcome& o) {
    const TLoggerFate& f = o.fate;
    const TNotification& final = o.final;
    // Only an update that ended with this abort gets the restarted logger's answer added to the
    // bootloader and application notes.
    const bool updateFailed = final.kind == cNT_ABORT && final.value == cEX_UPDATE_FAILED;
    // This case is checked before the logger's place, so it replaces whatever the place would have
    // said.
    if (f.restartUnconfirmed)
        return " The run ended after the last record, before the restarted logger answered: run "
               "an update again to be sure that it runs the new firmware.";
    // Each branch returns either empty text or sentences that begin with a space, because
    // loggerFateNote appends them directly after its first sentence.
    switch (f.place) {
    case TLoggerPlace::bootloader:
        if (!f.writingBegun) {
            // Nothing was written, so its application is whole and starts
            // again at power-on; an update would meet the same image choice.
            if (final.kind == cNT_ABORT && final.value == cEX_UPID_MISMATCH)
                return " It waits in its bootloader, and no image fits it, so an update ends the "
                       "same way: power-cycle it to bring it back.";
            return " It waits in its bootloader: to bring it back, run an update, or "
                   "power-cycle it.";
        }
        // Writing began and then stopped short, so the application is no longer whole and
        // power-cycling cannot bring it back.
        if (!f.allRecordsWritten())
            return " It waits in its bootloader with its firmware only partly written: run an "
                   "update to bring it back.";
        return (updateFailed ? restartAnswerText(o) : std::string()) +
               " It waits in its bootloader: run an update to bring it back.";
    case TLoggerPlace::application:
        if (final.kind == cNT_DONE) return newFirmwareText(o);
        if (updateFailed)
            return restartAnswerText(o) + " It waits in its application with the image written.";
        // A run that began writing but neither finished nor failed as an update adds nothing about
        // the application.
        return f.writingBegun ? std::string() : " Its application still runs.";
    case TLoggerPlace::unknown:
        // Advice is given only where the switch may have happened; any other unknown place adds no
        // sentence.
        if (f.bootloader == TBootloaderEntry::maybeSwitched)
            return f.writingBegun ? " If it waits in its bootloader, run an update to bring it "
                                    "back."
                                  : " If it waits in its bootloader, run an update, or "
                                    "power-cycle it, to bring it back.";
        return {};
    }
    return {};
}

} // namespace

std::string loggerFateNote(const TSessionOutcome& o) {
    // For example: "the logger was told to switch into its bootloader but stayed in its
    // application, and no record was written. Its application still runs."
    std::string text = entryText(o.fate.bootloader) + ", and " + recordsText(o.fate) + ".";
    return text + placeText(o);
}

std::string cancelNote(bool severalPorts, TStopRequest request) {
    std::string came;
    std::string again;
    // A request with no signal is worded as a Ctrl-C. A system end tells no way to quit at once,
    // so again stays empty.
    switch (request) {
    case TStopRequest::none: // asked for without a signal: as by Ctrl-C
    case TStopRequest::ctrlC:
        again = " Press Ctrl-C again to quit at once.";
        break;
    case TStopRequest::terminate:
        came = " (SIGTERM)";
        again = " A second SIGTERM or a Ctrl-C quits at once.";
        break;
    case TStopRequest::hangup:
        came = " (SIGHUP: the terminal closed)";
        again = " A SIGTERM or a Ctrl-C quits at once.";
        break;
    case TStopRequest::systemEnd:
        came = " (the console window closed, a log-off or a shutdown)";
        break;
    }
    // For example, SIGTERM with several ports gives "cancelling (SIGTERM): every session stops
    // before its next exchange with its logger and releases its port. A second SIGTERM or a Ctrl-C
    // quits at once."
    return "cancelling" + came +
           (severalPorts ? ": every session stops before its next exchange with its logger and "
                           "releases its port."
                         : ": the session stops before its next exchange with the logger and "
                           "releases the port.") +
           again;
}

std::vector<std::string> outcomeNotes(const TPortResult& result) {
    const TSessionOutcome& o = result.outcome;
    std::vector<std::string> notes;
    if (!o.hint.empty()) notes.push_back(o.hint);
    // The reason for giving up depends on the final notification: a repeated communication failure
    // points to the cable and power, and anything else to echoes that differed.
    if (o.restartsUsedUp) {
        const bool comm = o.final.kind == cNT_REPEAT_COMM;
        notes.push_back("no restart left after " + std::to_string(o.restarts) +
                        (o.restarts == 1 ? " restart" : " restarts") + " (--max-restarts " +
                        std::to_string(result.maxRestarts) + "): " +
                        (comm ? "the logger did not answer. Check the cable and the logger's "
                                "power, then start the update again."
                              : "the logger's echo of a record kept differing from the record. "
                                "Check the cable, then start the update again."));
    }
    // The fate note is always present and always comes last, after the optional hint and restart
    // notes.
    notes.push_back(loggerFateNote(o));
    return notes;
}

std::vector<std::string> noteLines(const std::vector<std::string>& notes, std::size_t maxLength,
                                   const std::string& label) {
    std::vector<std::string> lines;
    for (const auto& note : notes) {
        // A width of zero means the output is not a terminal, so each note stays whole on a single
        // line.
        if (maxLength == 0) {
            lines.push_back(cNotePrefix + label + note);
            continue;
        }
        // The further lines under the note's text, not under the name.
        const auto wrapped = wrappedLines(label + note, maxLength, cNoteIndent, cNotePrefix);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    }
    return lines;
}

// No label is passed, and the stream is flushed once after every line has been written.
void printOutcomeNotes(std::ostream& err, const TPortResult& result, std::size_t maxLength) {
    for (const auto& line : noteLines(outcomeNotes(result), maxLength))
        err << line << '\n';
    err << std::flush;
}
