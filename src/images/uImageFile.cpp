#include "images/uImageFile.h"

#include "images/uShownText.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

TImageLoad cannotOpen(const std::string& path) {
    return {TImageLoadResult::cannotOpen, "cannot open \"" + path + "\"", {}};
}

TImageLoad tooLarge(const std::string& path, const std::string& size) {
    return {TImageLoadResult::tooLarge,
            "\"" + path + "\" is too large for an image file (" + size + " bytes)",
            {}};
}

TImageLoad openImage(const std::string& path, std::ifstream& in, std::uintmax_t& size) {
    const std::filesystem::path file = imageFilePath(path);
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // The error_code overload does not throw; a missing path and a directory both end as
    // cannotOpen.
    if (ec || !std::filesystem::is_regular_file(status)) return cannotOpen(path);
    size = std::filesystem::file_size(file, ec);
    // An unknown size reserves nothing; the read loop's own limit still applies.
    if (ec) size = 0;
    if (size > cMaxImageFileSize) return tooLarge(path, std::to_string(size));
    in.open(file, std::ios::binary);
    if (!in) return cannotOpen(path);
    return {};
}

// The whole file, read once; a file that grew past the limit since its size
// was taken is too large all the same.
TImageLoad readImageText(const std::string& path, std::string& text) {
    std::ifstream in;
    std::uintmax_t size = 0;
    if (auto opened = openImage(path, in, size); opened.result != TImageLoadResult::ok)
        return opened;
    text.clear();
    text.reserve(static_cast<std::size_t>(size));
    char buffer[64 * 1024];
    // The last read comes up short and fails, but its gcount bytes are still appended: a 70 KiB
    // file gives 64 KiB, then 6 KiB with failbit set, then a read with gcount 0 that ends the
    // loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so the text grows at most one buffer past the limit before it
        // is refused.
        if (text.size() > cMaxImageFileSize) {
            text.clear();
            return tooLarge(path, "more than " + std::to_string(cMaxImageFileSize));
        }
    }
    // bad() tells a read error apart from the end of file, since the last read always sets
    // failbit.
    if (in.bad()) return cannotOpen(path);
    return {};
}

// The header line whose number does not convert, named for a person.  The
// first header line is a word, the others up to the date are numbers.
std::string headerLineExplanation(const std::vector<std::string_view>& headerLines) {
    std::string value;
    // A header line the file lacks is taken as empty and, if it does not convert, named "an empty
    // line".
    for (int n = 2; n <= 7; ++n) {
        const std::string line(n <= static_cast<int>(headerLines.size()) ? headerLines[n - 1]
                                                                         : std::string_view());
        const std::string key = cHeaderKeys[n - 1];
        splitHeaderLine(line, key, value);
        std::int32_t number = 0;
        if (tryStrToInt(value, number)) continue;
        const std::string shown = line.empty() ? "an empty line" : "\"" + shownText(line) + "\"";
        return "header line " + std::to_string(n) + ", " + shown + ", must be \"" + key +
               "=\" and a whole number";
    }
    return "a header value is not a whole number";
}

TImageLoad badHeader(const EConvertError& e, const std::vector<std::string_view>& headerLines) {
    return {TImageLoadResult::badHeader, e.what(), headerLineExplanation(headerLines)};
}

// The first eight lines of text (fewer when it has fewer).
std::string_view headerText(std::string_view text) {
    std::size_t end = 0;
    // Stops after eight newlines or at the end of the text, so a last line without a newline is
    // kept: "a\nb" gives end 3, the whole text.
    for (int n = 0; n < 8 && end < text.size(); ++n) {
        const std::size_t lf = text.find('\n', end);
        end = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    return text.substr(0, end);
}

// loadImage, the header read into Header as it goes.
TLoadedImage loadImageInto(const std::string& path, TBl3FileHeader& Header) {
    TLoadedImage loaded;
    std::string text;
    loaded.load = readImageText(path, text);
    if (loaded.load.result != TImageLoadResult::ok) return loaded;
    // headerLines view text, so they are used only before text is moved into the image.
    const std::vector<std::string_view> headerLines = splitTextLines(headerText(text));
    try {
        readHeaderLines(headerLines, Header);
    } catch (const EConvertError& e) {
        loaded.load = badHeader(e, headerLines);
        return loaded;
    }
    loaded.image = TImage::fromFileText(std::move(text), path, Header);
    return loaded;
}

} // namespace

std::string TImageLoad::text() const {
    const std::string shown = shownText(error);
    return explanation.empty() ? shown : shown + " (" + explanation + ")";
}

std::filesystem::path imageFilePath(const std::string& utf8Name) {
    try {
        // Building from u8string makes the path read the bytes as UTF-8; bytes that do not convert
        // throw and fall to the narrow form.
        return std::filesystem::path(std::u8string(utf8Name.begin(), utf8Name.end()));
    } catch (const std::exception&) {
        // Not UTF-8 (a name from elsewhere): taken as the system gives it.
        return std::filesystem::path(utf8Name);
    }
}

TLoadedImage loadImage(const std::string& path) {
    TBl3FileHeader header{};
    return loadImageInto(path, header);
}

TImageLoad loadImageHeader(const std::string& path, TBl3FileHeader& Header) {
    std::ifstream in;
    std::uintmax_t size = 0;
    if (auto opened = openImage(path, in, size); opened.result != TImageLoadResult::ok)
        return opened;
    // Eight lines are read whatever the file's length, so the header reader always gets eight
    // entries.
    std::vector<std::string> lines(8);
    for (std::string& line : lines)
        readTextLine(in, line);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    try {
        readHeaderLines(views, Header);
    } catch (const EConvertError& e) {
        return badHeader(e, views);
    }
    return {};
}

TImageLoad loadImageFile(const std::string& path, TBl3FileHeader& Header,
                         std::vector<std::string>& Lines, std::vector<int>* FileLineNumbers) {
    Lines.clear();
    if (FileLineNumbers) FileLineNumbers->clear();
    const TLoadedImage loaded = loadImageInto(path, Header);
    // No image means the load failed; Lines stays empty, as cleared above.
    if (!loaded.image) return loaded.load;
    const TImage& image = *loaded.image;
    Lines.assign(image.lines().begin(), image.lines().end());
    // Numbers cover indices 0 through the end line, one per index, in order.
    if (FileLineNumbers)
        for (int i = 0; i <= image.lastLine(); ++i)
            FileLineNumbers->push_back(image.fileLine(i));
    return loaded.load;
}
