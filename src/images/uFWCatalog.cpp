/*
 * Serves the header, the last line index and the lines of three slots: slot 0 from the shared
 * FileImage, slots 1 and 2 from tables compiled into the program. accessFW is the single
 * dispatcher. Each get* helper wraps one of its operations, and getLastLine and getLine apply it
 * to the selected slot, which they read atomically. getFWImage hands out shared images and builds
 * each built-in one on its first request.
 */
#include "images/uFWCatalog.h"

#include "uFW_Tarvek2_V2_08_PF21_PR38_BL3_0.h"
#include "uFW_Tarvek2_V2_08_PF21_PR47_BL3_0.h"

namespace {

namespace pr38 = uFW_Tarvek2_V2_08_PF21_PR38_BL3_0;
namespace pr47 = uFW_Tarvek2_V2_08_PF21_PR47_BL3_0;

// Last line index (the end line) of each built-in image.
constexpr int cLastLine1 = 2365;
constexpr int cLastLine2 = 2364;

// These checks make the build fail if a table changes without its cLastLine constant, or if a
// table stops ending in the end line.
static_assert(pr38::cFWLines.size() - 1 == cLastLine1);
static_assert(pr47::cFWLines.size() - 1 == cLastLine2);
static_assert(pr38::cFWLines[cLastLine1] == ":00000001FF");
static_assert(pr47::cFWLines[cLastLine2] == ":00000001FF");

// An index outside the table returns false and leaves sLine as it was, which accessFW has already
// cleared.
template <typename Lines> bool lineOf(const Lines& lines, int iLine, std::string& sLine) {
    if (iLine < 0 || static_cast<std::size_t>(iLine) >= lines.size()) return false;
    sLine.assign(lines[static_cast<std::size_t>(iLine)]);
    return true;
}

template <typename Lines>
std::shared_ptr<const TImage> builtInImage(const TBl3FileHeader& header, const Lines& lines) {
    // The views point into the constant tables, which live as long as the program, so the image
    // can keep views without owning a copy of the text.
    return TImage::fromConstants(header, std::vector<std::string_view>(lines.begin(), lines.end()));
}

} // namespace

bool TFWCatalog::accessFW(int iFW, int iOp, int iLine, std::string& sLine, int& iLast,
                          TBl3FileHeader& Header) const {
    // Only class, platform and print are reset here; the header's other fields keep whatever the
    // caller passed in, unless operation 0 overwrites the whole header.
    Header.vorn_class = 0xFFFF;
    Header.vorn_platform = 0xFFFF;
    Header.vorn_print = 0xFFFF;
    iLast = 0;
    sLine.clear();

    switch (iFW) {
    case 0:
        switch (iOp) {
        case 0:
            // With no file loaded, this gives an all-zero header and a last index of -1, so a loop
            // from 0 to iLast runs no lines.
            Header = FileImage ? FileImage->header() : TBl3FileHeader{};
            return true;
        case 1:
            iLast = FileImage ? FileImage->lastLine() : -1;
            return true;
        case 2:
            return FileImage && lineOf(FileImage->lines(), iLine, sLine);
        }
        return false;
    case 1:
        switch (iOp) {
        case 0:
            Header = pr38::cFWHeader;
            return true;
        case 1:
            iLast = cLastLine1;
            return true;
        case 2:
            return lineOf(pr38::cFWLines, iLine, sLine);
        }
        return false;
    case 2:
        switch (iOp) {
        case 0:
            Header = pr47::cFWHeader;
            return true;
        case 1:
            iLast = cLastLine2;
            return true;
        case 2:
            return lineOf(pr47::cFWLines, iLine, sLine);
        }
        return false;
    }
    return false;
}

std::shared_ptr<const TImage> TFWCatalog::getFWImage(int iFW) const {
    // A built-in image is made and checked on first use, once, also when
    // sessions of several ports ask at the same time.
    switch (iFW) {
    case 0:
        return FileImage;
    case 1: {
        // The function-local static keeps one reference until the program ends, so the image it
        // returns stays alive.
        static const auto image = builtInImage(pr38::cFWHeader, pr38::cFWLines);
        return image;
    }
    case 2: {
        static const auto image = builtInImage(pr47::cFWHeader, pr47::cFWLines);
        return image;
    }
    }
    return nullptr;
}

TBl3FileHeader TFWCatalog::getFWHeader(int iFW) const {
    TBl3FileHeader header{};
    std::string line;
    int last = 0;
    // The result is ignored; for an unknown slot the header is the default except for class,
    // platform and print, which become 0xFFFF.
    accessFW(iFW, 0, 0, line, last, header);
    return header;
}

int TFWCatalog::getFWLastLine(int iFW) const {
    TBl3FileHeader header{};
    std::string line;
    int last = 0;
    accessFW(iFW, 1, 0, line, last, header);
    // An unknown slot, including no selection (-1), gives 0.
    return last;
}

int TFWCatalog::getLastLine() const {
    // The selection is read once per call, so a change made by a session between two calls can
    // switch the slot that later calls use.
    return getFWLastLine(iSelectedFW.load());
}

bool TFWCatalog::getLine(int iLine, std::string& sLine) const {
    TBl3FileHeader header{};
    int last = 0;
    return accessFW(iSelectedFW.load(), 2, iLine, sLine, last, header);
}
