/*
 * Checks an image's lines and header, and turns the lines into a write plan. checkImageLines walks
 * the data lines once, converting each with TRecordConverter. It records one step per line, holds
 * the vector-table block back so it is written last, and keeps only the first fault found.
 * checkHeaderLines validates the eight header values, and summarizeCheck condenses the steps into
 * counts and runs of consecutive blocks.
 */
#include "images/uImageCheck.h"

#include "images/uConvert1V0.h"
#include "images/uFWVersions.h"
#include "images/uImageConstants.h"
#include "images/uShownText.h"

#include <array>
#include <memory>

namespace {

bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

TImageFault lineFault(TImageFaultKind kind, int index, int earlier = -1) {
    TImageFault f;
    f.kind = kind;
    f.index = index;
    f.earlier = earlier;
    return f;
}

TImageFault headerFault(int headerLine, std::string_view line, const std::string& why) {
    TImageFault f;
    f.kind = TImageFaultKind::headerValue;
    f.headerLine = headerLine;
    f.reason = "\"" + shownText(line) + "\": " + why;
    return f;
}

} // namespace

// The tests run from the simplest to the checksum; an empty result means the line converts, and
// checkImageLines then uses "does not convert" instead.
std::string describeLineFault(std::string_view sLine) {
    if (sLine.empty()) return "empty line";
    if (sLine[0] != ':') return "does not start with ':'";
    if (sLine.size() < 11) return "shorter than 11 characters";
    for (std::size_t i = 1; i < sLine.size(); ++i)
        if (!isUpperHex(sLine[i]))
            return "character " + std::to_string(i + 1) + " is not an upper-case hex digit";
    TRecordConverter conv;
    conv.sHexLine = sLine;
    std::uint8_t ll = 0, lo = 0;
    HexToNibble(sLine[1], ll);
    HexToNibble(sLine[2], lo);
    // The byte count is the first two hex digits; for example, "10" gives 16, so the line must be
    // 2*16+11 = 43 characters long.
    const int count = ll * 16 + lo;
    if (count > cFullRecordCount) return "byte count above 0x40";
    if (sLine.size() != static_cast<std::size_t>(2 * count + 11))
        return "length " + std::to_string(sLine.size()) + " does not fit byte count " +
               std::to_string(count) + " (" + std::to_string(2 * count + 11) + " expected)";
    if (!conv.LineToRecord()) return "wrong checksum";
    return {};
}

std::vector<std::uint16_t> TCheckedImage::writeOrder() const {
    std::vector<std::uint16_t> blocks;
    for (const TWriteStep& s : steps)
        if (s.kind == TWriteStep::TKind::write || s.kind == TWriteStep::TKind::writeVectorTable)
            blocks.push_back(s.block);
    return blocks;
}

int TCheckedImage::recordCount() const {
    // The block list is built again on every call.
    return static_cast<int>(writeOrder().size());
}

TCheckedImage checkImageLines(const std::vector<std::string_view>& lines) {
    using TKind = TWriteStep::TKind;
    TCheckedImage image;
    // The last line must be the end line, so the loop checks only the lines before it; an empty
    // list gives -1.
    const int lastLine = static_cast<int>(lines.size()) - 1;
    image.lastLine = lastLine;
    // At least one line must come before the end line.
    image.endLineOk = lastLine >= 1 && lines[static_cast<std::size_t>(lastLine)] == cEndLine;

    // The first line of each block written so far; -1 none.
    auto firstOfBlock = std::make_unique<std::array<int, 0x10000>>();
    firstOfBlock->fill(-1);
    // Only the first data fault is kept; later ones are ignored.
    TImageFault fault; // the first fault among the data lines
    int endLineAt = -1;
    int vectorTableAt = -1;
    int fullRecords = 0;

    TRecordConverter conv;
    TWriteStep vectorTable{TKind::writeVectorTable, lastLine, cVectorTableBlock, {}};
    for (int i = 0; i < lastLine; ++i) {
        const std::string_view line = lines[static_cast<std::size_t>(i)];
        conv.sHexLine = line;
        // A line that does not convert ends the walk: no later steps are recorded, and the held
        // vector table is dropped, so no writeVectorTable step is pushed.
        if (!conv.LineToRecord()) {
            image.badLine = i;
            image.badReason = describeLineFault(line);
            if (image.badReason.empty()) image.badReason = "does not convert";
            if (fault.kind == TImageFaultKind::none) {
                fault = lineFault(TImageFaultKind::badRecord, i);
                fault.reason = image.badReason;
            }
            vectorTable.line = {};
            break;
        }
        // An end line before the last line is remembered, so that a data record after it is
        // reported as a fault.
        if (line == cEndLine) {
            if (endLineAt < 0) endLineAt = i;
        } else if (conv.type() == cDataRecordType && endLineAt >= 0 &&
                   fault.kind == TImageFaultKind::none) {
            fault = lineFault(TImageFaultKind::dataAfterEndLine, i, endLineAt);
        }
        // A record is passed over unless it is a data record of exactly the full size; this
        // includes shorter data records and any end line in the middle.
        if (conv.count() != cFullRecordCount || conv.type() != cDataRecordType) {
            image.steps.push_back({TKind::passOver, i, conv.address(), {}});
            continue;
        }
        ++fullRecords;
        if (conv.address() == cVectorTableBlock) {
            if (vectorTableAt < 0)
                vectorTableAt = i;
            else if (fault.kind == TImageFaultKind::none)
                fault = lineFault(TImageFaultKind::secondVectorTable, i, vectorTableAt);
            image.steps.push_back({TKind::holdVectorTable, i, cVectorTableBlock, {}});
            // Each later vector table overrides the previous one's line here, and the first repeat
            // is also reported as a secondVectorTable fault.
            vectorTable.line = line; // a later one replaces an earlier one
            continue;
        }
        // The fault for a block written twice keeps the block and the line where it first
        // appeared.
        int& first = (*firstOfBlock)[conv.address()];
        if (first < 0)
            first = i;
        else if (fault.kind == TImageFaultKind::none) {
            fault = lineFault(TImageFaultKind::blockTwice, i, first);
            fault.block = conv.address();
        }
        image.steps.push_back({TKind::write, i, conv.address(), line});
    }
    if (!vectorTable.line.empty()) image.steps.push_back(vectorTable);

    // A missing end line outranks every other fault; after it come the first data fault, then no
    // data records, then no vector table.
    if (!image.endLineOk)
        image.fault = lineFault(TImageFaultKind::noEndLine, lastLine);
    else if (fault.kind != TImageFaultKind::none)
        image.fault = fault;
    else if (fullRecords == 0)
        image.fault = lineFault(TImageFaultKind::noDataRecord, lastLine);
    else if (vectorTableAt < 0)
        image.fault = lineFault(TImageFaultKind::noVectorTable, lastLine);
    return image;
}

TImageFault checkHeaderLines(const std::vector<std::string_view>& headerLines) {
    std::string value;
    // The check stops at the first faulty line, and headerLine counts from 1.
    for (int n = 0; n < 8; ++n) {
        const std::string line(n < static_cast<int>(headerLines.size()) ? headerLines[n]
                                                                        : std::string_view());
        splitHeaderLine(line, cHeaderKeys[n], value);
        // The bootloader generation is a word of its own: the header reader
        // knows "2" and "3" and makes 0xFFFF of anything else.
        if (n == 0 && value != "2" && value != "3")
            return headerFault(n + 1, line, "the bootloader generation must be 2 or 3");
        std::int32_t number = 0;
        // Only numbers that convert are range-checked; a value that does not convert passes here.
        // The date (n = 7) gets no number check.
        if (n >= 1 && n <= 6 && tryStrToInt(value, number) && (number < 0 || number > 0xFFFF))
            return headerFault(n + 1, line,
                               "the number " + std::to_string(number) +
                                   " is outside the field's range, 0 to 65535");
        // This test applies to all eight values, the date included.
        if (hasControlChars(value))
            return headerFault(n + 1, line, "the value has control characters");
    }
    return {};
}

TImageCheckResult summarizeCheck(const TCheckedImage& image) {
    using TKind = TWriteStep::TKind;
    TImageCheckResult r;
    r.ok = image.ok();
    r.lastLine = image.lastLine;
    r.endLineOk = image.endLineOk;
    r.badLine = image.badLine;
    r.badReason = image.badReason;
    r.fault = image.fault;
    for (const TWriteStep& s : image.steps) {
        // Its hold step has already been counted, so it would otherwise be counted twice.
        if (s.kind == TKind::writeVectorTable) continue; // counted where it was met
        if (s.kind == TKind::passOver) {
            ++r.skippedRecords;
            continue;
        }
        ++r.dataRecords;
        if (s.kind == TKind::holdVectorTable) ++r.vectorTables;
        // Consecutive blocks in step order are merged into runs; for example, blocks 5, 6, 7 and 9
        // give 5..7 and 9..9.
        if (!r.blocks.empty() && r.blocks.back().last + 1 == s.block)
            r.blocks.back().last = s.block;
        else
            r.blocks.push_back({s.block, s.block});
    }
    r.hasVectorTable = r.vectorTables > 0;
    return r;
}
