#include "cli/commands/cliApp.h"

#include "cli/commands/cmdCheck.h"
#include "cli/commands/cmdImages.h"
#include "cli/commands/cmdPorts.h"
#include "cli/commands/cmdSession.h"
#include "cli/commands/helpText.h"
#include "cli/output/jsonOutput.h"
#include "station/exitCodes.h"

#include "tarvek2_version.h"
#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace {

const std::string cProgram = "tarvek2-cli";

struct TCli {
    CLI::App app{"Tarvek2 firmware updater (command line).", cProgram};
    std::vector<std::pair<CLI::App*, TCommandRun>> commands;

    TCli() {
        // Before the commands: they take it over.
        useHelpText(app);
        // Arguments the parser does not know are told by name (see
        // usageProblem()), not by the parser.
        app.allow_extras();
        // The program's own options (--version) also after the command.
        app.fallthrough();
        app.require_subcommand(1);
        // The version of this build, as the packages and the desktop programs
        // name it (cmake/Tarvek2Version.cmake).
        app.set_version_flag("-V,--version", cProgram + " " TARVEK2_VERSION,
                             "print the program's version and exit");
        for (auto* adder : {addImagesCommand, addCheckCommand, addUpdateCommand, addInfoCommand,
                            addPortsCommand, addStationCommand}) {
            const auto before = app.get_subcommands({}).size();
            TCommandRun run = adder(app);
            commands.emplace_back(app.get_subcommands({})[before], std::move(run));
        }
        // After the commands: the program's own.
        app.footer("\"" + cProgram + " help COMMAND\" or \"" + cProgram +
                   " COMMAND --help\" tells a command's options.");
    }

    CLI::App* command(const std::string& name) const {
        for (const auto& [sub, run] : commands)
            if (sub->get_name() == name) return sub;
        return nullptr;
    }

    std::string commandList() const {
        std::string list;
        for (const auto& [sub, run] : commands)
            list += (list.empty() ? "" : ", ") + sub->get_name();
        return list;
    }
};

// What the user gave: the program's options, a command and its arguments.
struct TArgs {
    const std::vector<std::string>& all;
    std::optional<std::size_t> command; // the first word that is not an option
};

TArgs splitArgs(const std::vector<std::string>& args) {
    TArgs a{args, std::nullopt};
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i].empty() || args[i][0] != '-') {
            a.command = i;
            break;
        }
    return a;
}

// The edit distance of two option names, a swap of two neighbours counting
// as one edit ("--prot" for "--port").
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// An option as the command line names it, and whether a value follows it.
struct TKnownOption {
    std::string name; // "--port", "-p"
    bool takesValue;
};

std::vector<TKnownOption> knownOptions(const CLI::App& app) {
    std::vector<TKnownOption> known;
    auto add = [&](const CLI::App& a) {
        for (const CLI::Option* o : a.get_options()) {
            if (o->get_positional()) continue;
            const bool value = o->get_items_expected_min() > 0;
            for (const auto& s : o->get_snames())
                known.push_back({"-" + s, value});
            for (const auto& l : o->get_lnames())
                known.push_back({"--" + l, value});
        }
    };
    add(app);
    // Option groups are nameless parts of a command.
    for (const CLI::App* group :
         app.get_subcommands([](const CLI::App* a) { return a->get_name().empty(); }))
        add(*group);
    return known;
}

// An option that neither the program nor the command knows, named with the
// nearest one that they do; an option without its value.  Empty when there
// is none.
std::string optionProblem(const TCli& cli, const TArgs& a, const CLI::App* command) {
    std::vector<TKnownOption> known = knownOptions(cli.app);
    if (command != nullptr) {
        const auto own = knownOptions(*command);
        known.insert(known.end(), own.begin(), own.end());
    }
    for (std::size_t i = 0; i < a.all.size(); ++i) {
        const std::string& arg = a.all[i];
        if (a.command == i || arg.size() < 2 || arg[0] != '-') continue;
        // "--log-dir=logs", "-pttyUSB0": the name is what counts.
        std::string name = arg.substr(0, arg.find('='));
        if (name[1] != '-') name = name.substr(0, 2);
        const auto it = std::find_if(known.begin(), known.end(),
                                     [&](const TKnownOption& k) { return k.name == name; });
        if (it != known.end()) {
            if (!it->takesValue || name.size() < arg.size()) continue;
            if (i + 1 == a.all.size() || a.all[i + 1].rfind("--", 0) == 0)
                return name + " needs a value";
            ++i; // its value, whatever it looks like
            continue;
        }
        std::string nearest;
        std::size_t best = 3; // more edits than that: no likeness
        for (const auto& k : known)
            if (const std::size_t d = editDistance(name, k.name);
                d < best && d * 2 < std::max(name.size(), k.name.size())) {
                best = d;
                nearest = k.name;
            }
        const std::string where = command != nullptr ? " " + command->get_name() : "";
        return "unknown option " + name +
               (nearest.empty() ? "; \"" + cProgram + " help" + where + "\" lists the options"
                                : "; did you mean " + nearest + "?");
    }
    return {};
}

int usageError(std::ostream& err, const std::string& what) {
    err << cProgram << ": " << what << '\n';
    return cExitUsage;
}

// Not a command, and what is.
int unknownCommand(const TCli& cli, const std::string& word, std::ostream& err) {
    return usageError(err, "\"" + word +
                               "\" is not a command. The commands are: " + cli.commandList() +
                               ". \"" + cProgram + " --help\" tells what each does.");
}

} // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TCli cli;
    const TArgs a = splitArgs(args);
    const std::string* word = a.command ? &args[*a.command] : nullptr;
    if (word != nullptr && *word == "help") {
        // "help" and "help COMMAND", as "--help" and "COMMAND --help".
        const std::vector<std::string> rest(args.begin() + static_cast<long>(*a.command) + 1,
                                            args.end());
        if (rest.empty()) {
            out << helpText(cli.app);
            return cExitOk;
        }
        if (rest.size() > 1)
            return usageError(err, "\"help\" takes one command, as in \"" + cProgram + " help " +
                                       rest[0] + "\"");
        if (const CLI::App* sub = cli.command(rest[0])) {
            out << helpText(*sub);
            return cExitOk;
        }
        return unknownCommand(cli, rest[0], err);
    }
    CLI::App* command = word != nullptr ? cli.command(*word) : nullptr;
    if (word != nullptr && command == nullptr) return unknownCommand(cli, *word, err);
    // A command that writes JSON for a script ends with its result object,
    // also when it cannot run.
    auto hasJson = [](const CLI::App& c) {
        const auto known = knownOptions(c);
        return std::any_of(known.begin(), known.end(),
                           [](const TKnownOption& k) { return k.name == "--json"; });
    };
    const bool json = command != nullptr && hasJson(*command) &&
                      std::find(args.begin(), args.end(), "--json") != args.end();
    auto usage = [&](const std::string& what) {
        if (json) out << refusedRunJson(cExitUsage, what) << '\n' << std::flush;
        return usageError(err, what);
    };
    if (const std::string problem = optionProblem(cli, a, command); !problem.empty())
        return usage(problem);

    try {
        cli.app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::Success& e) {
        return cli.app.exit(e, out, err); // --help, --version
    } catch (const CLI::ParseError& e) {
        if (word == nullptr)
            return usageError(err, "a command is needed: " + cli.commandList() + ". \"" + cProgram +
                                       " --help\" tells what each does.");
        return usage(e.what());
    }
    if (const auto left = cli.app.remaining(true); command != nullptr && !left.empty())
        return usage("unexpected argument \"" + left.front() + "\"; \"" + cProgram + " help " +
                     command->get_name() + "\" tells what " + command->get_name() + " takes");

    try {
        for (auto& [sub, run] : cli.commands)
            if (sub->parsed()) return run(out, err);
    } catch (const std::exception& e) {
        err << cProgram << ": " << e.what() << '\n';
        return cExitFailure;
    }
    return cExitUsage;
}

std::vector<TCommandOptions> cliOptions() {
    TCli cli;
    auto longNames = [](const CLI::App& app) {
        std::vector<std::string> names;
        for (const auto& k : knownOptions(app))
            if (k.name.rfind("--", 0) == 0) names.push_back(k.name.substr(2));
        return names;
    };
    std::vector<TCommandOptions> all{{"", longNames(cli.app)}};
    for (const auto& [sub, run] : cli.commands)
        all.push_back({sub->get_name(), longNames(*sub)});
    return all;
}
