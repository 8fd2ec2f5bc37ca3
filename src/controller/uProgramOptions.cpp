#include "controller/uProgramOptions.h"

#include "controller/uWinTools1V4.h"

#include <algorithm>

TProgramOptions buildProgramOptions(const TOptionRequest& request, bool intern) {
    TProgramOptions o;
    o.bClearWarning = request.clearWarning;
    o.port = request.port;
    o.station = request.station;
    std::string patterns = request.portPatterns;
    for (std::size_t at = 0; at <= patterns.size();) {
        const std::size_t end = std::min(patterns.find(';', at), patterns.size());
        if (end > at) o.portPatterns.push_back(patterns.substr(at, end - at));
        at = end + 1;
    }
    // The station writes the built-in images with every check on.
    if (intern && !request.station) {
        o.settings.bCheckClass = !request.noCheckClass;
        o.settings.bCheckFamily = !request.noCheckFamily;
        o.settings.bCheckInfo = !request.noCheckInfo;
        o.iFileMode = request.fileSlot ? 2 : 1;
    }
    return o;
}

TOptionRequest readOptionRequest(const std::vector<std::string>& args) {
    TOptionRequest r;
    // Another value than "-" leaves a switch as it is.
    r.noCheckClass = getOption("cc:", "", args) == "-";
    r.noCheckFamily = getOption("cf:", "", args) == "-";
    r.noCheckInfo = getOption("ci:", "", args) == "-";
    // The first "mf:" argument decides; "mf:-" and any other value leave
    // the question off.
    r.clearWarning = getOption("mf:", "", args) == "+";
    r.fileSlot = getOption("f:", "-", args) == "+";
    r.port = getOption("port:", "", args);
    r.station = getOption("station:", "-", args) == "+";
    r.portPatterns = getOption("ports:", "", args);
    return r;
}

TProgramOptions readProgramOptions(const std::vector<std::string>& args, bool intern) {
    return buildProgramOptions(readOptionRequest(args), intern);
}
