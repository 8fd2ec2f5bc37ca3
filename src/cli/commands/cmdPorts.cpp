// "ports": the serial ports a logger can be on, one per line.
#include "cli/commands/cmdPorts.h"
#include "serial/uPortList.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

TCommandRun addPortsCommand(CLI::App& app) {
    app.add_subcommand("ports", "List the USB serial ports a logger can be connected to.");
    return [](std::ostream& out, std::ostream& err) {
        std::vector<std::string> ports;
        // An empty list still exits 0; the hint goes to the error stream, so the output stays one
        // port per line.
        getPortList(ports);
        for (const auto& p : ports)
            out << p << '\n';
        if (ports.empty())
            err << "tarvek2-cli: no USB serial port found. Plug in the logger's cable "
                   "(the port appears a few seconds later), then list the ports again.\n";
        return 0;
    };
}
