/*
 * Builds TImage objects that never change afterwards, from a file's text, from lines held as owned
 * strings, or from constant views, and runs the same check on each. Each factory makes sure the
 * storage behind the FLines views outlives them: file text and joined lines live in FText, and
 * constants live in static storage. The header lines checked are the file's first eight lines, or
 * for the other factories the lines headerLinesOf rebuilds from the header.
 */
#include "images/uImage.h"

#include <algorithm>
#include <utility>

std::shared_ptr<const TImage> TImage::fromFileText(std::string text, std::string source,
                                                   const TBl3FileHeader& header) {
    // The constructor is private, so the object is made with new rather than make_shared.
    std::shared_ptr<TImage> image(new TImage);
    image->FText = std::move(text);
    image->FSource = std::move(source);
    image->FFromFile = true;
    // The text is split after it has moved into FText, so the views point into storage that the
    // image owns.
    const std::vector<std::string_view> all = splitTextLines(image->FText);
    // The header lines are the first eight lines at most, whatever they contain.
    const std::vector<std::string_view> headerLines(
        all.begin(),
        all.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(8, all.size())));
    image->FHeader = header;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Any line containing '=' is dropped, wherever it stands. The numbers kept count from 1;
        // for example, after eight header lines the first data line is number 9.
        if (all[i].find('=') != std::string_view::npos) continue;
        image->FLines.push_back(all[i]);
        image->FFileLines.push_back(static_cast<int>(i) + 1);
    }
    image->check(headerLines);
    return image;
}

std::shared_ptr<const TImage> TImage::fromLines(const TBl3FileHeader& header,
                                                const std::vector<std::string>& lines,
                                                std::string source) {
    std::shared_ptr<TImage> image(new TImage);
    image->FSource = std::move(source);
    image->FHeader = header;
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size();
    image->FText.reserve(size);
    for (const std::string& line : lines)
        image->FText += line;
    // The lines are joined without separators, and each view is placed by a running offset; for
    // example, "ab" and "cde" give "abcde", with views at offset 0 (length 2) and offset 2 (length
    // 3).
    std::size_t at = 0;
    for (const std::string& line : lines) {
        image->FLines.emplace_back(image->FText.data() + at, line.size());
        at += line.size();
    }
    const std::vector<std::string> headerText = headerLinesOf(header);
    image->check(std::vector<std::string_view>(headerText.begin(), headerText.end()));
    return image;
}

std::shared_ptr<const TImage> TImage::fromConstants(const TBl3FileHeader& header,
                                                    std::vector<std::string_view> lines) {
    std::shared_ptr<TImage> image(new TImage);
    image->FHeader = header;
    image->FLines = std::move(lines);
    const std::vector<std::string> headerText = headerLinesOf(header);
    image->check(std::vector<std::string_view>(headerText.begin(), headerText.end()));
    return image;
}

int TImage::fileLine(int index) const {
    // Images that are not a file's have an empty FFileLines, so every index gives 0.
    if (index < 0 || index >= static_cast<int>(FFileLines.size())) return 0;
    return FFileLines[static_cast<std::size_t>(index)];
}

void TImage::check(const std::vector<std::string_view>& headerLines) {
    FChecked = checkImageLines(FLines);
    const TImageFault header = checkHeaderLines(headerLines);
    // A header fault replaces any fault in the lines; the rest of the line check's result is kept.
    if (header.kind != TImageFaultKind::none) FChecked.fault = header;
}

std::vector<std::string> headerLinesOf(const TBl3FileHeader& h) {
    // The values are widened to int, so to_string prints them as unsigned decimals; for example,
    // 0xFFFF becomes "65535".
    const int values[] = {h.vorn_bl,   h.vorn_bl_ver,   h.vorn_class, h.vorn_verH,
                          h.vorn_verL, h.vorn_platform, h.vorn_print};
    std::vector<std::string> lines;
    for (int n = 0; n < 7; ++n)
        lines.push_back(std::string(cHeaderKeys[n]) + "=" + std::to_string(values[n]));
    lines.push_back(std::string(cHeaderKeys[7]) + "=" + h.vorn_date);
    return lines;
}
