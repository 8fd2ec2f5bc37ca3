/*
 * Turns a port's result into one line of results.csv and appends it. resultsRow collects the texts
 * and numbers of a TPortResult, resultsCsvLine quotes each field through csvField and joins them
 * in column order, and TResultsCsv::append hands both the header and that line to appendWhole on
 * every call. TResultsCsvOutput does this once per port, when its run finishes, and passes a
 * failed append to the caller's callback.
 */
#include "station/resultsCsv.h"

#include "controller/uLoggerFacts.h"
#include "images/uFWVersions.h"
#include "station/isoTime.h"
#include "station/lineAppend.h"
#include "station/resultWord.h"

#include <array>
#include <filesystem>

namespace {

// The order here must match the order of the fields in resultsCsvLine, whose array takes its size
// from this one.
constexpr std::array<const char*, 12> cColumns{
    "time",  "port",   "class_before", "version_before",  "class_after",   "version_after",
    "image", "result", "exit",         "records_written", "records_total", "duration_s"};

constexpr const char* cLineEnd = "\r\n";

// A negative word means the version was not learned and leaves the field empty.
std::string versionText(std::int32_t word) {
    return word < 0 ? std::string() : versionWordText(word);
}

// A class by its name alone where the tables name it ("Tarvek2"), else as
// a code with its number ("4660 [?]").
std::string classOf(std::uint16_t code, std::uint16_t print) {
    // cCodeNotTold gives an empty field rather than a code text.
    return code == cCodeNotTold ? std::string() : codeText(code, getClassName(code, print));
}

} // namespace

// For example, a "b" becomes "a ""b""", and " x" is quoted for its leading blank. An empty text is
// not quoted.
std::string csvField(const std::string& text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

std::string resultsCsvHeader() {
    std::string line;
    for (const char* c : cColumns)
        line += (line.empty() ? "" : ",") + std::string(c);
    return line + cLineEnd;
}

std::string resultsCsvLine(const TResultsRow& r) {
    // The duration is rounded to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
    const std::array<std::string, cColumns.size()> fields{
        r.time,
        r.port,
        r.classBefore,
        r.versionBefore,
        r.classAfter,
        r.versionAfter,
        r.image,
        r.result,
        std::to_string(r.exitCode),
        std::to_string(r.recordsWritten),
        std::to_string(r.recordsTotal),
        std::to_string((r.durationMs + 500) / 1000)};
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : ",") + csvField(fields[i]);
    return line + cLineEnd;
}

TResultsRow resultsRow(const TPortResult& result, const std::string& isoTime) {
    const TSessionOutcome& o = result.outcome;
    const TLoggerIdentity& logger = o.logger;
    TResultsRow row;
    row.time = isoTime;
    row.port = result.port;
    // Both class fields are named with the print the logger first reported.
    row.classBefore = classOf(logger.loggerClass(), logger.print);
    row.versionBefore = versionText(logger.versionBefore());
    // What the restarted logger answered, where it did.
    if (o.fate.restartAnswered()) {
        row.classAfter = classOf(o.fate.classAfter, logger.print);
        row.versionAfter = versionText(o.fate.versionAfter);
    }
    // With no image chosen, the image field is empty.
    row.image = o.image.chosen() ? imageText(o.image.header) : std::string();
    row.result = resultWord(result);
    row.exitCode = result.exitCode;
    row.recordsWritten = o.fate.recordsWritten;
    row.recordsTotal = o.fate.recordsTotal;
    row.durationMs = o.elapsedMs;
    return row;
}

// The file's path is fixed here as dir joined with results.csv; nothing is opened yet.
TResultsCsv::TResultsCsv(const std::string& dir)
    : FPath((std::filesystem::path(dir) / cResultsCsvName).string()) {}

int TResultsCsv::append(const TResultsRow& row) const {
    return appendWhole(FPath, resultsCsvHeader(), resultsCsvLine(row));
}

namespace {

// Only finished() does anything. The file is held by reference, so the TResultsCsv must outlive
// this output.
class TResultsCsvOutput final : public IPortOutput {
  public:
    TResultsCsvOutput(const TResultsCsv& file, TResultsCsvFailure failed)
        : FFile(file), FFailed(std::move(failed)) {}
    void reportLine(const std::string&) override {}
    void notification(const TNotification&, const TNotifyRendering&) override {}
    void finished(const TPortResult& result) override {
        // The time is taken when the run finishes. A failure is dropped when no callback was
        // given.
        if (const int error = FFile.append(resultsRow(result, isoTimeNow())); error != 0 && FFailed)
            FFailed(FFile.path(), error);
    }

  private:
    const TResultsCsv& FFile;
    TResultsCsvFailure FFailed;
};

} // namespace

std::unique_ptr<IPortOutput> resultsCsvOutput(const TResultsCsv& file, TResultsCsvFailure failed) {
    return std::make_unique<TResultsCsvOutput>(file, std::move(failed));
}
