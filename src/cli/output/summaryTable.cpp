#include "cli/output/summaryTable.h"

#include "cli/output/columnTable.h"
#include "images/uFWVersions.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char*, 8> cColumns{"port",  "exit",  "class",   "platform",
                                              "print", "image", "seconds", "outcome"};

std::string codeName(std::uint16_t code, std::string (*name)(std::uint16_t)) {
    return code == 0xFFFF ? std::string("-") : name(code);
}

} // namespace

std::vector<std::string> summaryFields(const TPortResult& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f",
                  static_cast<double>(r.outcome.elapsedMs) / 1000.0);
    const TLoggerIdentity& logger = r.outcome.logger;
    const std::uint16_t loggerClass = logger.loggerClass();
    return {r.port,
            std::to_string(r.exitCode),
            loggerClass == 0xFFFF ? std::string("-") : classText(loggerClass, logger.print),
            codeName(logger.platform, platformText),
            logger.printTold ? printText(logger.print) : std::string("-"),
            r.outcome.image.chosen() ? imageText(r.outcome.image.header) : std::string("-"),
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
