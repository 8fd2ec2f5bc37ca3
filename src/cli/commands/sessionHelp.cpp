/*
 * Builds the end of a session command's help: a heading, then each exit status from cExitCodes
 * with its meaning wrapped beside it, then examples for "info" or for "update". sessionHelpFooter
 * chooses between the two sets of examples and adds them after the exit statuses.
 */
#include "cli/commands/sessionHelp.h"

#include "cli/commands/helpText.h"
#include "station/textWrap.h"

#include <cstdio>

namespace {

// Width of the "  %-4d " prefix (two blanks, the code padded to four, one blank), so a meaning's
// further lines start under its first for codes of up to four characters.
constexpr std::size_t cMeaningIndent = 7;

} // namespace

std::string exitStatusHelp(const std::string& heading, std::span<const TExitCodeMeaning> codes) {
    std::string text = wrappedText(heading, cHelpLineLength, 0) + '\n';
    for (const auto& c : codes) {
        // Sixteen bytes hold the prefix for any int: at most eleven characters for the number,
        // three blanks and the terminator.
        char code[16];
        std::snprintf(code, sizeof code, "  %-4d ", c.code);
        // The meaning beside its code, and its further lines under it.
        text += wrappedText(c.meaning, cHelpLineLength, cMeaningIndent, code) + '\n';
    }
    return text;
}

std::string sessionHelpFooter(bool infoOnly) {
    // The heading says how several ports fold into one status, so it applies to every code listed
    // below it.
    std::string text = exitStatusHelp("Exit status (with several ports: 0 when every port "
                                      "succeeded, else the status of the first port, in the "
                                      "order given, that did not):",
                                      cExitCodes);
    text += "\nExamples:\n";
    if (infoOnly)
        text += "  tarvek2-cli info --port ttyUSB0\n"
                "      identify the logger on /dev/ttyUSB0 and name the image that fits it\n"
                "  tarvek2-cli info --all --json\n"
                "      the same for every USB serial port, as JSON for a script\n";
    else
        text += "  tarvek2-cli update --port ttyUSB0\n"
                "      update the logger on /dev/ttyUSB0\n"
                "  tarvek2-cli update --all --log-dir logs --quiet\n"
                "      update every logger plugged in at once, each port's report in its own\n"
                "      file under logs/, and print only each port's outcome and the summary\n";
    return text;
}
