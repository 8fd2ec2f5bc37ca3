/*
 * Turns each port's result into line fields and lays them all out with one TPortLineLayout, so
 * every line shares the same columns.
 */
#include "cli/output/terminalSummary.h"

#include "controller/uTimeLeft.h"
#include "session/uNotifyTexts.h"
#include "station/exitCodes.h"

TPortLineFields resultFields(const TPortResult& r) {
    const TSessionOutcome& o = r.outcome;
    // percent stays -1 and left stays empty, so line() treats every row as ended; time stays empty
    // in every row, so its column is hidden.
    TPortLineFields f;
    f.word = resultWord(r);
    f.port = r.port;
    f.logger = loggerName(o.logger);
    if (f.logger.empty()) f.logger = cUnknownMark;
    f.version = o.image.chosen() ? imageVersion(o.image.header) : cUnknownMark;
    f.elapsed = elapsedText(o.elapsedMs);
    f.text = o.rendering.text;
    return f;
}

std::string terminalSummary(const std::vector<TPortResult>& results, std::size_t maxLength) {
    std::vector<TPortLineFields> rows;
    for (const auto& r : results)
        rows.push_back(resultFields(r));
    // The layout is built over all rows first, so the widest field of any port sets its column's
    // width.
    const TPortLineLayout layout(rows, maxLength);
    std::string text;
    for (const auto& row : rows)
        text += layout.line(row) + '\n';
    return text;
}
