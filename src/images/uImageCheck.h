// Checks a whole image before anything of it is written, strictly: an end
// line ":00000001FF" at the last index and at least one data line before
// it, every data line well formed with a right checksum, no data record
// after an end line in the middle, no block written twice, exactly one
// vector-table record, and header values that are what they claim to be.
// The checked image is also what the session writes: the records in write
// order, each line converted once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Why a data line is not well formed; empty when it is.
std::string describeLineFault(std::string_view sLine);

// One step of writing a checked image, in the order the session takes them.
struct TWriteStep {
    enum class TKind {
        write,           // a full data record: sent, its echo compared, a progress step
        passOver,        // a well-formed record of another length or type: a progress step
        holdVectorTable, // the vector-table record met in line order: held back
        writeVectorTable // the held-back vector-table record, after all other lines
    };
    TKind kind = TKind::write;
    // Line index.  For writeVectorTable the end line's index, one past the
    // last data line: the session reports that index when the echo differs.
    int index = 0;
    std::uint16_t block = 0;
    // The record's text, for write and writeVectorTable: a view into the
    // image's own lines, valid as long as the image.
    std::string_view line;
};

// Why the check refuses an image; the first fault found, in this order:
// a header value, the end line, then the data lines in line order, then
// what the image as a whole lacks.
enum class TImageFaultKind {
    none,
    headerValue,       // a header value out of its range, or with control characters
    noEndLine,         // no end line at the last index, or no line before it
    badRecord,         // a line that does not convert
    dataAfterEndLine,  // a data record after an end line in the middle
    blockTwice,        // a block that a record before already writes
    secondVectorTable, // a second vector-table record
    noDataRecord,      // no full data record to write
    noVectorTable,     // no vector-table record
};

struct TImageFault {
    TImageFaultKind kind = TImageFaultKind::none;
    int index = -1;     // the image line at fault (the record index); -1 none
    int headerLine = 0; // the header line at fault, 1 to 8; 0 none
    int earlier = -1;   // the line it clashes with: the first record of the block,
                        // the first vector table, the end line in the middle
    int block = -1;     // blockTwice: the block
    std::string reason; // for badRecord and headerValue: why, for a person
};

// An image as the check leaves it.  steps covers the data lines in line
// order up to the first line that does not convert; when every line
// converts, the held-back vector table (the last one met, when there are
// several) follows them.
struct TCheckedImage {
    int lastLine = -1; // index of the end line
    bool endLineOk = false;
    int badLine = -1; // index of the first line that does not convert
    std::string badReason;
    std::vector<TWriteStep> steps;
    TImageFault fault; // the first fault; none for an image that may be written

    bool ok() const { return fault.kind == TImageFaultKind::none; }
    // Blocks of the records sent, in the order they are sent.
    std::vector<std::uint16_t> writeOrder() const;
    // How many records are sent, the vector table's included.
    int recordCount() const;
};

// Checks the lines of an image, index 0 to the end line (the header is
// checked apart).  The steps view the lines, so these must outlive them.
TCheckedImage checkImageLines(const std::vector<std::string_view>& lines);

// Checks the eight header lines of an image (fewer when the file has fewer;
// a missing one is empty).  The values must be what the header reader makes
// of them, unchanged: the bootloader generation 2 or 3, the numbers within
// 0 to 0xFFFF, and no value with a control character.  A value that is not
// a number at all is the header reader's to refuse.
TImageFault checkHeaderLines(const std::vector<std::string_view>& headerLines);

struct TBlockRange {
    std::uint16_t first;
    std::uint16_t last;
};

// A summary of a checked image, for a report.
struct TImageCheckResult {
    bool ok = false;
    int lastLine = -1; // index of the end line
    bool endLineOk = false;
    int dataRecords = 0;    // full records (count 0x40, type 00): the ones written
    int skippedRecords = 0; // well-formed records of another length or type
    int vectorTables = 0;   // full records at the vector table's block
    bool hasVectorTable = false;
    std::vector<TBlockRange> blocks; // blocks of the written records, runs in line order
    int badLine = -1;                // index of the first line that does not convert
    std::string badReason;
    TImageFault fault;
};

TImageCheckResult summarizeCheck(const TCheckedImage& image);
