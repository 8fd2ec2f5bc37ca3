/*
 * Registers the session commands' options on a parser subcommand, each bound straight to a field
 * of TUpdateOptions, then judges the parsed result. sessionOptionsProblem rejects combinations
 * that exclude each other, repeatedPort a device named twice, and internModeRefusal relaxing
 * options outside the internal mode. addSessionOptions calls addRunOptions, so the run options
 * come between the check flags and --json. optionRequest passes the relaxing choices on to the
 * controller.
 */
#include "cli/commands/updateOptions.h"

#include "cli/commands/optionChecks.h"
#include "serial/uPortIdentity.h"

#include <CLI/CLI.hpp>

#include <map>

void addRunOptions(CLI::App& sub, TUpdateOptions& o) {
    sub.add_option("--log-dir", o.logDir,
                   "write each update's report to DIR/<port>-<yyyymmdd-hhnnss>.log (the folder is "
                   "made when missing)")
        ->option_text("DIR")
        ->check([](const std::string& s) { return notEmpty(s, "folder name"); });
    // The default shown in the help is read from a fresh TUpdateOptions, so it follows the
    // struct's initializer.
    sub.add_option("--max-restarts", o.maxRestarts,
                   "sessions started again after communication or programming errors, both "
                   "together: 0 to 1000 (default " +
                       std::to_string(TUpdateOptions().maxRestarts) + ")")
        ->option_text("N")
        ->check(wholeNumber(0, 1000));
}

void addSessionOptions(CLI::App& sub, TUpdateOptions& o) {
    // allow_extra_args(false) makes each --port take one value, so several loggers need --port
    // repeated.
    sub.add_option("-p,--port", o.ports,
                   "the serial port of a logger, such as ttyUSB0 or /dev/ttyUSB0; once per "
                   "logger to update several at once")
        ->option_text("PORT")
        ->allow_extra_args(false)
        ->check([](const std::string& s) {
            // "--port $P --port X" with $P empty would otherwise take the
            // second "--port" for a port's name.
            if (s.empty()) return std::string("an empty port name");
            // A value starting with '-' is taken for a misplaced option, as in "--port --all".
            if (s.front() == '-') return "not a port name: " + s;
            return std::string();
        });
    sub.add_flag("--all", o.allPorts,
                 "every USB serial port that \"ports\" lists, instead of --port");
    sub.add_option("--file", o.file,
                   "write this image file instead of a built-in image (internal mode)")
        ->option_text("FILE")
        ->check([](const std::string& s) { return notEmpty(s, "file name"); });
    sub.add_flag(
        "--no-check-class", o.noCheckClass,
        "do not require the logger's update class to be the image's class (internal mode)");
    sub.add_flag("--no-check-family", o.noCheckFamily,
                 "switch a logger into its bootloader whatever class it reports (internal mode)");
    sub.add_flag("--no-check-info", o.noCheckInfo,
                 "do not require the logger's update info word 0xFFFE (internal mode)");
    addRunOptions(sub, o);
    sub.add_flag("--json", o.json,
                 "one JSON object per notification on standard output, and a result object at "
                 "each port's end (not with --quiet)");
    sub.add_flag("-q,--quiet", o.quiet, "print only the final outcome (not with --json)");
}

// Checked in this order: with neither --port nor --all, that message is returned even when --json
// and --quiet are both set.
std::string sessionOptionsProblem(const TUpdateOptions& o) {
    if (o.ports.empty() && !o.allPorts)
        return "which loggers? Give --port PORT (once per logger) or --all";
    if (!o.ports.empty() && o.allPorts) return "--port and --all exclude each other";
    if (o.json && o.quiet) return "--json and --quiet exclude each other";
    return {};
}

// Names are compared by portIdentity, so two names of one device collide. The result holds the
// first name seen and the repeated one, and both are empty when nothing repeats. For example,
// ttyUSB0 then /dev/ttyUSB0 with the same identity gives {ttyUSB0, /dev/ttyUSB0}.
TRepeatedPort repeatedPort(const std::vector<std::string>& ports) {
    std::map<std::string, std::string> seen; // device, the first name of it
    for (const auto& p : ports) {
        const auto [it, fresh] = seen.emplace(portIdentity(p), p);
        if (!fresh) return {it->second, p};
    }
    return {};
}

// The order of the names here is the order in which the refusal message lists them.
std::vector<std::string> relaxingOptions(const TUpdateOptions& o) {
    std::vector<std::string> names;
    if (!o.file.empty()) names.emplace_back("--file");
    if (o.noCheckClass) names.emplace_back("--no-check-class");
    if (o.noCheckFamily) names.emplace_back("--no-check-family");
    if (o.noCheckInfo) names.emplace_back("--no-check-info");
    return names;
}

std::string internModeRefusal(const TUpdateOptions& o, bool bInternMode,
                              const std::string& internSource) {
    const auto names = relaxingOptions(o);
    if (names.empty() || bInternMode) return {};
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    // The verb agrees with the count: one name "relaxes", several "relax".
    return list + (names.size() == 1 ? " relaxes" : " relax") +
           " the updater's safety checks and needs the internal mode for service use, "
           "which is off (it is switched on by " +
           internSource +
           "). Without these options the updater writes the built-in image that fits the logger.";
}

TOptionRequest optionRequest(const TUpdateOptions& o) {
    TOptionRequest r;
    r.noCheckClass = o.noCheckClass;
    r.noCheckFamily = o.noCheckFamily;
    r.noCheckInfo = o.noCheckInfo;
    // Only whether --file was given goes to the controller's options; portStart passes the loaded
    // image itself in TPortStart.
    r.fileSlot = !o.file.empty();
    return r;
}
