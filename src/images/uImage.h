// An update image as the program holds it: its header, its lines from the
// first data line to the end line, and what the check found; made once and
// never changed afterwards.  An image file is read once into one of these,
// and every port's session shares it and writes the records of its check:
// the very bytes that were checked.  The two built-in images are two more,
// made over the constants the build embeds.
#pragma once

#include "images/uFWVersions.h"
#include "images/uImageCheck.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TImage {
  public:
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    // An image file's whole text, source its name, header what the header
    // reader made of its first eight lines.  The image's lines are the
    // file's lines without "=", each with its number in the file.
    static std::shared_ptr<const TImage> fromFileText(std::string text, std::string source,
                                                      const TBl3FileHeader& header);
    // The image a file of this header and these lines would hold, without
    // line numbers of a file (tests and tools; "File version" gives a
    // header alone).
    static std::shared_ptr<const TImage> fromLines(const TBl3FileHeader& header,
                                                   const std::vector<std::string>& lines,
                                                   std::string source = {});
    // A built-in image: its lines are constants that live as long as the
    // program.
    static std::shared_ptr<const TImage> fromConstants(const TBl3FileHeader& header,
                                                       std::vector<std::string_view> lines);

    const std::string& source() const { return FSource; } // the file's name; empty otherwise
    // Read from a file: header line n is the file's line n.
    bool fromFile() const { return FFromFile; }
    const TBl3FileHeader& header() const { return FHeader; }
    const std::vector<std::string_view>& lines() const { return FLines; }
    int lastLine() const { return static_cast<int>(FLines.size()) - 1; }
    // Line index's number in the file, counted from 1 as an editor counts;
    // 0 for an image that is not a file's, or an index outside it.
    int fileLine(int index) const;
    const TCheckedImage& checked() const { return FChecked; }
    bool ok() const { return FChecked.ok(); }

  private:
    TImage() = default;
    // Runs the check, the header's lines first.
    void check(const std::vector<std::string_view>& headerLines);

    std::string FText; // the bytes the lines view, when they are the image's own
    std::string FSource;
    bool FFromFile = false;
    TBl3FileHeader FHeader;
    std::vector<std::string_view> FLines;
    std::vector<int> FFileLines;
    TCheckedImage FChecked;
};

// The header lines a file with this header would start with.
std::vector<std::string> headerLinesOf(const TBl3FileHeader& header);
