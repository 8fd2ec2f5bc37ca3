// One JSON object per notification on standard output, then a result object.
#include "cli/output/jsonOutput.h"
#include "cli/output/outputNotes.h"
#include "platform/uLocalTime.h"
#include "session/uExceptions1V0.h"
#include "session/uNotifyTexts.h"
#include "station/exitCodes.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

using TJson = nlohmann::ordered_json;

const char* bootloaderWord(TBootloaderEntry entry) {
    switch (entry) {
    case TBootloaderEntry::notSwitched:
        return "not_switched";
    case TBootloaderEntry::maybeSwitched:
        return "maybe_switched";
    case TBootloaderEntry::didNotEnter:
        return "did_not_enter";
    case TBootloaderEntry::switched:
        return "switched";
    case TBootloaderEntry::alreadyIn:
        return "already_in";
    }
    return "not_switched";
}

std::string dumped(const TJson& j) {
    // Texts are 8-bit: a byte that is not UTF-8 is replaced, never fatal.
    return j.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

const char* placeWord(TLoggerPlace place) {
    switch (place) {
    case TLoggerPlace::application:
        return "application";
    case TLoggerPlace::bootloader:
        return "bootloader";
    case TLoggerPlace::unknown:
        return "unknown";
    }
    return "unknown";
}

} // namespace

TJsonOutput::TJsonOutput(std::ostream& out, std::ostream& err, std::string port,
                         std::size_t noteWidth)
    : FOut(out), FErr(err), FPort(std::move(port)), FNoteWidth(noteWidth) {}

void TJsonOutput::notification(const TNotification& n, const TNotifyRendering& r) {
    // One object per record would add thousands of lines that tell nothing
    // the result's "records_written" does not.
    if (n.kind == cNT_RECORD_CONFIRMED) return;
    TJson j;
    j["time"] = isoTimeNow();
    j["port"] = FPort;
    j["kind"] = n.kind;
    j["name"] = notifyKindName(n.kind);
    j["value"] = n.value;
    j["text"] = r.handled ? r.text : std::string();
    FOut << dumped(j) << '\n' << std::flush;
}

namespace {

// A code the logger told, or null.
TJson toldCode(bool told, std::uint16_t code) {
    return told ? TJson(code) : TJson(nullptr);
}

// A code's name in the tables, or null where it has none or was not told.
TJson codeName(bool told, const std::string& name) {
    return told && name != "?" ? TJson(name) : TJson(nullptr);
}

TJson versionOrNull(std::int32_t word) {
    return word >= 0 ? TJson(versionWordText(word)) : TJson(nullptr);
}

TJson resultObject(const TPortResult& result) {
    const TSessionOutcome& o = result.outcome;
    const TLoggerIdentity& logger = o.logger;
    TJson j;
    j["time"] = isoTimeNow();
    j["port"] = result.port;
    j["result"] = result.result;
    j["exit"] = result.exitCode;
    j["restarts"] = o.restarts;
    j["elapsed_ms"] = o.elapsedMs;
    if (o.final.kind == cNT_ABORT) j["reason"] = o.final.value;
    j["text"] = o.rendering.text;
    j["slot"] = o.selectedFW;
    if (!o.hint.empty()) j["hint"] = o.hint;
    // What became of the logger.
    j["bootloader"] = bootloaderWord(o.fate.bootloader);
    j["records_written"] = o.fate.recordsWritten;
    // Every echo is counted: the count is always exact.  The key stays for
    // the scripts that read it.
    j["records_exact"] = true;
    // The records of the image chosen, also where none was written ("info").
    j["records_total"] = o.fate.writingBegun ? o.fate.recordsTotal
                         : o.image.chosen()  ? o.image.records
                                             : 0;
    j["logger_at_end"] = placeWord(o.fate.place);
    // The version the restarted logger reports ("V2.08"); null where it did
    // not answer after the writing.
    j["version_after"] = o.fate.restartAnswered() ? versionOrNull(o.fate.versionAfter) : nullptr;
    // Who the logger is, as it told: codes, and their names in the tables.
    const std::uint16_t cls = logger.loggerClass();
    const bool classTold = cls != cCodeNotTold;
    j["class"] = toldCode(classTold, cls);
    j["class_name"] = codeName(classTold, getClassName(cls, logger.print));
    const bool platformTold = logger.platform != cCodeNotTold;
    j["platform"] = toldCode(platformTold, logger.platform);
    j["platform_name"] = codeName(platformTold, getPlatformName(logger.platform));
    j["print"] = toldCode(logger.printTold, logger.print);
    j["print_name"] = codeName(logger.printTold, getPrintName(logger.print));
    j["version_before"] = versionOrNull(logger.versionBefore());
    j["image_version"] = o.image.chosen() ? TJson(imageVersion(o.image.header)) : TJson(nullptr);
    return j;
}

} // namespace

std::string resultJson(const TPortResult& result) {
    return dumped(resultObject(result));
}

std::string refusedRunJson(int exitCode, const std::string& text) {
    TPortResult r;
    r.exitCode = exitCode;
    r.result = exitCode == cExitUsage ? "usage" : exitCode == cExitFailure ? "error" : "abort";
    // A refusal for a reason of the session's own is told as its abort.
    if (r.result == "abort") r.outcome.final = {cNT_ABORT, static_cast<std::int32_t>(exitCode)};
    r.outcome.rendering.text = text;
    // The object of a port's result, so that one reader takes both; there
    // is no port to name.
    TJson j = resultObject(r);
    j["port"] = nullptr;
    return dumped(j);
}

std::string noPortResultJson(const std::string& why) {
    return refusedRunJson(cEX_PORT_NOT_READY, why);
}

void TJsonOutput::finished(const TPortResult& result) {
    FOut << resultJson(result) << '\n' << std::flush;
    printOutcomeNotes(FErr, result, FNoteWidth);
}
