/*
 * Lays rows out in columns. columnWidths() takes each column's widest cell over all rows, shorter
 * rows included. tableLine() then pads every cell but the last to that width, plus cColumnGap.
 */
#include "cli/output/columnTable.h"

#include <algorithm>

std::vector<std::size_t> columnWidths(const std::vector<TTableRow>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    return widths;
}

std::string tableLine(const TTableRow& row, const std::vector<std::size_t>& widths) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
        line += row[c];
        // The last cell is never padded, so no line ends in blanks: cells "a" and "bcd" with
        // widths {3,3} give "a    bcd".
        if (c + 1 == row.size()) break;
        const std::size_t width = c < widths.size() ? widths[c] : 0;
        // A cell wider than its column gets no padding, only the gap.
        line += std::string(width > row[c].size() ? width - row[c].size() : 0, ' ');
        line += std::string(cColumnGap, ' ');
    }
    return line;
}

std::string columnTable(const std::vector<TTableRow>& rows) {
    const auto widths = columnWidths(rows);
    std::string text;
    for (const auto& row : rows)
        text += tableLine(row, widths) + '\n';
    return text;
}
