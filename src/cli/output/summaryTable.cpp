/*
 * Builds the summary rows from port results. summaryFields() turns one result into eight texts,
 * and summaryTable() puts the header first and aligns every row with columnTable(). summaryRow()
 * formats a single row on its own through tableLine().
 */
#include "cli/output/summaryTable.h"

#include "cli/output/columnTable.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// These headers are in the same order as the fields summaryFields() returns.
constexpr std::array<const char*, 8> cColumns{"port",  "exit",  "class",   "platform",
                                              "print", "image", "seconds", "outcome"};

// A code as the tables show it, or the mark where the logger did not tell it.
std::string told(bool isTold, const std::string& text) {
    return isTold ? text : cUnknownMark;
}

} // namespace

std::vector<std::string> summaryFields(const TPortResult& r) {
    char seconds[32];
    // The time is shown with one decimal, so 12345 ms gives "12.3".
    std::snprintf(seconds, sizeof seconds, "%.1f",
                  static_cast<double>(r.outcome.elapsedMs) / 1000.0);
    const TLoggerIdentity& logger = r.outcome.logger;
    const std::uint16_t loggerClass = logger.loggerClass();
    // Each code the logger did not report shows cUnknownMark instead of its text.
    return {r.port,
            std::to_string(r.exitCode),
            told(loggerClass != cCodeNotTold, classText(loggerClass, logger.print)),
            told(logger.platform != cCodeNotTold, platformText(logger.platform)),
            told(logger.printTold, printText(logger.print)),
            told(r.outcome.image.chosen(), imageText(r.outcome.image.header)),
            seconds,
            r.outcome.rendering.text};
}

std::string summaryTable(const std::vector<TPortResult>& results) {
    std::vector<TTableRow> rows{{cColumns.begin(), cColumns.end()}};
    for (const auto& r : results)
        rows.push_back(summaryFields(r));
    return columnTable(rows);
}

std::string summaryRow(const TPortResult& result) {
    return tableLine(summaryFields(result), {});
}
