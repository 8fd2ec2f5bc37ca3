// "images": the firmware overview as a text table.
#include "cli/commands/cmdImages.h"
#include "cli/commands/optionChecks.h"
#include "cli/output/columnTable.h"
#include "images/uImageFile.h"
#include "images/uOverview.h"
#include "station/exitCodes.h"

#include <CLI/CLI.hpp>

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

struct TImagesOptions {
    std::string file;
    int builtin = 0;
};

void printTable(std::ostream& out, const std::vector<TOverviewRow>& rows) {
    // The first row is the header, taken from the overview's column names; each image then adds
    // one row of cells.
    std::vector<TTableRow> table{{std::begin(cOverviewColumns), std::end(cOverviewColumns)}};
    for (const auto& r : rows) {
        const auto cells = overviewCells(r);
        table.push_back({cells.begin(), cells.end()});
    }
    out << columnTable(table);
}

int runImages(const TImagesOptions& o, std::ostream& out, std::ostream& err) {
    // Only giving both is an error; giving neither lists every built-in image.
    if (!o.file.empty() && o.builtin != 0) {
        err << "tarvek2-cli: FILE and --builtin exclude each other\n";
        return cExitUsage;
    }
    TFWCatalog catalog;
    if (o.builtin != 0) {
        // A built-in choice prints that one header row and nothing else.
        printTable(out, {overviewRow(catalog.getFWHeader(o.builtin))});
        return 0;
    }
    if (!o.file.empty()) {
        TBl3FileHeader header{};
        // Only the header is read here; a file whose header cannot be loaded ends with status 1
        // and the reason on the error stream.
        const auto load = loadImageHeader(o.file, header);
        if (load.result != TImageLoadResult::ok) {
            err << fmt::format("tarvek2-cli: the image file \"{}\" cannot be read: {}\n", o.file,
                               load.text());
            return 1;
        }
        // The file's header goes into the catalog as an image with no lines, selected as index 0,
        // before the catalog's rows are built.
        catalog.FileImage = TImage::fromLines(header, {}, o.file);
        catalog.iSelectedFW = 0;
    }
    printTable(out, overviewRows(catalog));
    return 0;
}

} // namespace

TCommandRun addImagesCommand(CLI::App& app) {
    auto opts = std::make_shared<TImagesOptions>();
    auto* sub =
        app.add_subcommand("images", "Show the built-in firmware images (and FILE's header).");
    sub->add_option("FILE", opts->file, "an image file to list first");
    sub->add_option("--builtin", opts->builtin,
                    "show only built-in image 1 (print 38) or 2 (print 47)")
        ->option_text("1|2")
        ->check(wholeNumber(1, 2));
    return [opts](std::ostream& out, std::ostream& err) { return runImages(*opts, out, err); };
}
