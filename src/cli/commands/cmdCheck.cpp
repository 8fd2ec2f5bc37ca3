// "check": checks an image file as the update session does before writing.
#include "cli/commands/cmdCheck.h"
#include "cli/commands/optionChecks.h"
#include "cli/commands/sessionHelp.h"
#include "controller/uLoggerFacts.h"
#include "images/uFWCatalog.h"
#include "images/uImageCheck.h"
#include "images/uImageFaultText.h"
#include "images/uImageFile.h"
#include "images/uOverview.h"
#include "station/exitCodes.h"

#include <CLI/CLI.hpp>

#include <fmt/core.h>

#include <memory>
#include <string>

namespace {

// The parsed values of "check", filled in by the parser through the shared pointer that
// addCheckCommand hands it; builtin stays 0 when --builtin is not given, and the option check lets
// only 1 or 2 through.
struct TCheckOptions {
    std::string file;
    int builtin = 0;
};

// Joins the block ranges with commas in four-digit hex: a one-block range prints as "0x03DF", a
// wider one as "0x0010-0x001F", and an empty list as "none".
std::string blockList(const std::vector<TBlockRange>& blocks) {
    std::string s;
    for (const auto& b : blocks) {
        if (!s.empty()) s += ", ";
        s += b.first == b.last ? fmt::format("0x{:04X}", b.first)
                               : fmt::format("0x{:04X}-0x{:04X}", b.first, b.last);
    }
    return s.empty() ? "none" : s;
}

// "file line 2375" for image line index.
std::string fileLineText(const TImage& image, int index) {
    // A number of zero or below means the record has no line in the file, so no line number is
    // shown for it.
    const int number = image.fileLine(index);
    if (number <= 0) return "not in the file";
    return fmt::format("file line {}", number);
}

int runCheck(const TCheckOptions& o, std::ostream& out, std::ostream& err) {
    // Exactly one source is allowed: comparing the two absence tests catches both nothing given
    // (true == true) and both given (false == false), each with its own message and the usage exit
    // status.
    if (o.file.empty() == (o.builtin == 0)) {
        err << "tarvek2-cli: "
            << (o.file.empty() ? "which image? Give FILE or --builtin 1|2"
                               : "FILE and --builtin exclude each other")
            << '\n';
        return cExitUsage;
    }
    TFWCatalog catalog;
    std::shared_ptr<const TImage> image;
    std::string name;
    if (o.builtin != 0) {
        image = catalog.getFWImage(o.builtin);
        name = fmt::format("built-in image {}", o.builtin);
    } else {
        // An unreadable file still gets the Image, Header and Result lines and exit status 1, the
        // same as a bad image, not the usage status.
        const TLoadedImage file = loadImage(o.file);
        name = o.file;
        if (!file.image) {
            out << fmt::format("Image:        {}\n", name);
            out << fmt::format("Header:       cannot be read: {}\n", file.load.text());
            out << "Result:       bad image\n";
            return 1;
        }
        image = file.image;
    }

    // Values from the file are shown with their control characters escaped.
    const TBl3FileHeader& h = image->header();
    const TOverviewRow row = overviewRow(h);
    // The index of the last line, so the line count is last + 1; an image whose last index is
    // below 1 has no data lines before its end line.
    const int last = image->lastLine();
    // Only a file has line numbers an editor shows, so only for a file does the text add them to
    // the record index.
    const bool fromFile = o.builtin == 0;
    const TImageCheckResult r = summarizeCheck(image->checked());

    out << fmt::format("Image:        {}\n", name);
    // The codes as every output names them: "class 26145 [Tarvek2]".
    out << fmt::format("Header:       class {}, version {}, platform {}, print {}, date \"{}\", "
                       "bootloader {}\n",
                       classText(h.vorn_class, h.vorn_print), row.version,
                       platformText(h.vorn_platform), printText(h.vorn_print), row.date, row.bl);
    // Records are named by their index, as the update's report names them,
    // and for a file also by the line number an editor shows.
    out << fmt::format(
        "Lines:        {} (end line {})\n", last + 1,
        r.endLineOk ? fmt::format("\":00000001FF\" at index {}{}", last,
                                  fromFile ? ", " + fileLineText(*image, last) : std::string())
        : last < 1
            ? std::string("missing: no data lines")
            : fmt::format("missing: index {} is not \":00000001FF\"{}", last,
                          fromFile ? " (" + fileLineText(*image, last) + ")" : std::string()));
    // A refused image has records, but none of them is written.
    out << fmt::format("Data records: {} {}, {} passed over\n", r.dataRecords,
                       r.ok ? "to write" : "(none is written: the image is refused)",
                       r.skippedRecords);
    out << fmt::format("Blocks:       {}\n", blockList(r.blocks));
    out << fmt::format("Vector table: {}\n",
                       r.vectorTables == 1 ? "block 0x03DF, written last"
                       : r.vectorTables == 0
                           ? "none"
                           : fmt::format("{} records at block 0x03DF", r.vectorTables));
    // A bad record is named by its place and reason; any other refusal is told by the image's own
    // fault text.
    if (r.fault.kind == TImageFaultKind::badRecord)
        out << fmt::format("First bad line: {}: {}\n", imageLinePlace(*image, r.fault.index),
                           r.fault.reason);
    else if (!r.ok)
        out << fmt::format("Refused:      {}\n", imageFaultText(*image));
    out << fmt::format("Result:       {}\n", r.ok ? "good image" : "bad image");
    // Exit status 0 for a good image and 1 for a bad one; cExitUsage is kept for wrong arguments.
    return r.ok ? 0 : 1;
}

} // namespace

// The options live in a shared pointer because the parser writes into them during parsing, and the
// returned function reads them later, after parsing is done.
TCommandRun addCheckCommand(CLI::App& app) {
    auto opts = std::make_shared<TCheckOptions>();
    auto* sub =
        app.add_subcommand("check", "Check an image file as the updater does before writing.");
    sub->add_option("FILE", opts->file, "the image file");
    sub->add_option("--builtin", opts->builtin, "check built-in image 1 or 2 instead of a file")
        ->option_text("1|2")
        ->check(wholeNumber(1, 2));
    sub->footer(
        "A bad image (exit status 1) is named with the line of the file at fault: a header value "
        "out of its range (a bootloader generation other than 2 or 3, a number above 0xFFFF or "
        "below 0) or with control characters; no end line \":00000001FF\" at the end; a line "
        "that is not a record the logger takes; a data record after an end line; a block "
        "written twice; no data record to write; no vector-table record (block 0x03DF), or more "
        "than one. \"update --file\" refuses such an image before it opens any port.\n\n" +
        exitStatusHelp("Exit status:", cCheckExitCodes));
    return [opts](std::ostream& out, std::ostream& err) { return runCheck(*opts, out, err); };
}
