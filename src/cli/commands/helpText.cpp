#include "cli/commands/helpText.h"

#include "cli/output/columnTable.h"
#include "station/textWrap.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace {

// Where the descriptions of options and commands start, at most.
constexpr std::size_t cDescriptionColumn = 24;

// The program's name and the command's: "tarvek2-cli update".
std::string commandPath(const CLI::App& app) {
    const CLI::App* parent = app.get_parent();
    return parent == nullptr ? app.get_name() : commandPath(*parent) + " " + app.get_name();
}

// The options of app in the order they were added, those of its groups
// (nameless parts of it) first; --help last.
std::vector<const CLI::Option*> optionsOf(const CLI::App& app) {
    std::vector<const CLI::Option*> options;
    for (const CLI::App* group :
         app.get_subcommands([](const CLI::App* a) { return a->get_name().empty(); }))
        for (const CLI::Option* o : group->get_options())
            options.push_back(o);
    const CLI::Option* help = app.get_help_ptr();
    for (const CLI::Option* o : app.get_options())
        if (!o->get_positional() && o != help) options.push_back(o);
    if (help != nullptr) options.push_back(help);
    return options;
}

// "-p, --port PORT".
std::string optionNames(const CLI::Option& o) {
    std::string names;
    for (const auto& s : o.get_snames())
        names += (names.empty() ? "-" : ", -") + s;
    for (const auto& l : o.get_lnames())
        names += (names.empty() ? "--" : ", --") + l;
    if (!o.get_option_text().empty()) names += " " + o.get_option_text();
    return names;
}

// Rows of a name and its description, the descriptions in one column.
std::string describedRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::size_t widest = 0;
    for (const auto& [name, what] : rows)
        widest = std::max(widest, name.size());
    const std::size_t column = std::min(widest + 2 + cColumnGap, cDescriptionColumn);
    std::string text;
    for (const auto& [name, what] : rows) {
        std::string lead = "  " + name;
        if (lead.size() + cColumnGap > column) {
            // Too long a name: its description on the lines below it.
            text += lead + '\n';
            lead.clear();
        }
        lead.resize(column, ' ');
        text += wrappedText(what, cHelpLineLength, column, lead) + '\n';
    }
    return text;
}

// The first sentence of a description, for the list of commands.
std::string firstSentence(const std::string& description) {
    const auto end = description.find(". ");
    return end == std::string::npos ? description : description.substr(0, end + 1);
}

} // namespace

void useHelpText(CLI::App& app) {
    app.formatter_fn(
        [](const CLI::App* a, const std::string&, CLI::AppFormatMode) { return helpText(*a); });
    app.set_help_flag("-h,--help", "print this help and exit");
}

std::string helpText(const CLI::App& app) {
    std::string text = wrappedText(app.get_description(), cHelpLineLength, 0) + "\n\n";

    const auto commands =
        app.get_subcommands([](const CLI::App* a) { return !a->get_name().empty(); });
    std::vector<std::pair<std::string, std::string>> arguments;
    std::string usage = "Usage: " + commandPath(app) + (commands.empty() ? "" : " COMMAND");
    usage += " [OPTIONS]";
    for (const CLI::Option* o : app.get_options())
        if (o->get_positional()) {
            const bool needed = o->get_required();
            usage += needed ? " " + o->get_name(true) : " [" + o->get_name(true) + "]";
            arguments.emplace_back(o->get_name(true), o->get_description());
        }
    text += wrappedText(usage, cHelpLineLength, 7) + "\n";

    if (!arguments.empty()) text += "\nArguments:\n" + describedRows(arguments);
    if (!commands.empty()) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const CLI::App* c : commands)
            rows.emplace_back(c->get_name(), firstSentence(c->get_description()));
        text += "\nCommands:\n" + describedRows(rows);
    }
    std::vector<std::pair<std::string, std::string>> options;
    for (const CLI::Option* o : optionsOf(app))
        options.emplace_back(optionNames(*o), o->get_description());
    if (!options.empty()) text += "\nOptions:\n" + describedRows(options);

    if (const std::string footer = app.get_footer(); !footer.empty()) {
        text += '\n';
        // Paragraphs are wrapped; lines that begin with a blank are laid out
        // already (lists, examples).
        std::size_t at = 0;
        while (at < footer.size()) {
            auto end = footer.find('\n', at);
            if (end == std::string::npos) end = footer.size();
            const std::string line = footer.substr(at, end - at);
            text +=
                (line.empty() || line[0] == ' ' ? line : wrappedText(line, cHelpLineLength, 0)) +
                '\n';
            at = end + 1;
        }
    }
    return text;
}
