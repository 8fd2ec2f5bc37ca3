// Rows of cells in columns, for a person and for programs alike: each column
// as wide as its widest cell, the columns apart by two blanks, the last
// cell never padded (no blanks at a line's end).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

using TTableRow = std::vector<std::string>;

// The width of each column: its widest cell.
std::vector<std::size_t> columnWidths(const std::vector<TTableRow>& rows);

// One row in columns of the given widths, without a line break.  A cell
// wider than its column pushes the rest of the row along.
std::string tableLine(const TTableRow& row, const std::vector<std::size_t>& widths);

// Every row in its columns, each ending in a line break.
std::string columnTable(const std::vector<TTableRow>& rows);

// A cell whose fact is not known (yet).
inline const std::string cUnknownMark = "-";

// The blanks between two columns.
inline constexpr std::size_t cColumnGap = 2;
