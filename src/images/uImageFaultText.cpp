/*
 * Turns the check's first fault into one sentence for a person, naming each line by its number in
 * the file where the image has one and by record index otherwise. imageFaultText picks the wording
 * by fault kind, imageLinePlace names the line at fault with both numbers, and lineName names the
 * earlier line it clashes with in the shorter form.
 */
#include "images/uImageFaultText.h"

#include "images/uImageConstants.h"

#include <cstdio>

namespace {

// A line the fault refers back to: "line 9 of the file", or "record index 0".
std::string lineName(const TImage& image, int index) {
    // A number of 0 or less is taken as no file line, so the record index is named instead.
    const int number = image.fileLine(index);
    return number > 0 ? "line " + std::to_string(number) + " of the file"
                      : "record index " + std::to_string(index);
}

std::string blockText(int block) {
    char text[16];
    // Four upper-case hex digits, zero-padded: block 26 gives "0x001A".
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(block));
    return text;
}

} // namespace

std::string imageLinePlace(const TImage& image, int index) {
    std::string place = "record index " + std::to_string(index);
    const int number = image.fileLine(index);
    if (number > 0) place = "line " + std::to_string(number) + " of the file, " + place;
    return place;
}

std::string imageFaultText(const TImage& image) {
    const TImageFault& f = image.checked().fault;
    // The quoted end line is built once and used by three of the kinds.
    const std::string end = "\"" + std::string(cEndLine) + "\"";
    switch (f.kind) {
    case TImageFaultKind::none:
        return {};
    case TImageFaultKind::headerValue:
        // Header faults carry headerLine rather than index; for an image from a file that number
        // is given directly as the file's line number.
        return image.fromFile()
                   ? "line " + std::to_string(f.headerLine) + " of the file, " + f.reason
                   : "header line " + std::to_string(f.headerLine) + ", " + f.reason;
    case TImageFaultKind::noEndLine:
        // An index below 1 (0, or -1 for none) leaves no room for a data line before the end line,
        // so the sentence says so instead of naming a line.
        return f.index < 1 ? "it has no data lines before its end line " + end
                           : "its last line (" + imageLinePlace(image, f.index) +
                                 ") is not the end line " + end;
    case TImageFaultKind::badRecord:
        return imageLinePlace(image, f.index) + " is not a record the logger takes: " + f.reason;
    case TImageFaultKind::dataAfterEndLine:
        return imageLinePlace(image, f.index) + " is a data record after the end line " + end +
               " at " + lineName(image, f.earlier);
    case TImageFaultKind::blockTwice:
        return imageLinePlace(image, f.index) + " writes block " + blockText(f.block) +
               " a second time (first at " + lineName(image, f.earlier) + ")";
    case TImageFaultKind::secondVectorTable:
        return imageLinePlace(image, f.index) + " is a second vector-table record (block " +
               blockText(cVectorTableBlock) + "; the first is at " + lineName(image, f.earlier) +
               ")";
    case TImageFaultKind::noDataRecord:
        return "it has no data record to write before its end line (" +
               imageLinePlace(image, f.index) + ")";
    case TImageFaultKind::noVectorTable:
        return "it has no vector-table record (block " + blockText(cVectorTableBlock) +
               ") before its end line (" + imageLinePlace(image, f.index) + ")";
    }
    // Reached only for a value outside the enumerators.
    return {};
}
