/*
 * Keeps one phase for each port name in a map and moves it as the front end reports. seen() turns
 * arrivals and departures into changes of phase, due() lists what to try, and busy(), started()
 * and ended() answer each try. A counter stamps each port as it becomes due, so due() returns
 * ports in first-come order. FTaken counts first tries against the setup's count. After stop(),
 * due() returns nothing, and done() needs the count reached with no port running or waiting.
 */
#include "station/stationRules.h"

#include <algorithm>
#include <set>
#include <utility>

TStationRules::TStationRules(TStationSetup setup) : FSetup(setup) {}

bool TStationRules::takesMore() const {
    // A count of 0 or below means no limit. With count 3 and FTaken 3, no port becomes due again
    // after its run.
    return !FStopped && (FSetup.count <= 0 || FTaken < FSetup.count);
}

void TStationRules::becameDue(TPort& p) {
    p.phase = TPhase::due;
    // The stamps rise strictly, so due() can sort by them.
    p.dueOrder = ++FDueCounter;
}

std::vector<std::string> TStationRules::seen(const std::vector<TPortSighting>& present,
                                             std::int64_t nowMs) {
    std::set<std::string> now;
    std::vector<std::string> goneWhileWaiting;
    for (const auto& s : present) {
        // A port listed twice counts once: the second entry is skipped before it can touch the
        // port.
        if (!now.insert(s.port).second) continue;
        // operator[] adds a port never seen as gone and not present, so that port counts as
        // arrived.
        TPort& p = FPorts[s.port];
        // Made anew since the last look: it went and came back in between.
        const bool remade =
            p.present && !p.instance.empty() && !s.instance.empty() && p.instance != s.instance;
        // Only a port that was absent at the last look, or was remade, counts; one that simply
        // stayed keeps its phase.
        const bool arrived = !p.present || remade;
        p.present = true;
        p.instance = s.instance;
        if (!arrived) continue;
        switch (p.phase) {
        case TPhase::gone:
        case TPhase::ended:
            becameDue(p);
            break;
        case TPhase::due:
            break;
        case TPhase::waiting:
            // Perhaps another logger, and perhaps free now: tried at once.
            p.nextTryMs = nowMs;
            break;
        case TPhase::running:
            // ended() reads this flag to make the port due once its run stops.
            p.backDuringRun = true;
            break;
        }
    }
    // Second pass: a port that was present but is missing from this list has gone.
    for (auto& [name, p] : FPorts) {
        if (!p.present || now.count(name)) continue;
        p.present = false;
        p.instance.clear();
        switch (p.phase) {
        case TPhase::due:
        case TPhase::ended:
            p.phase = TPhase::gone;
            break;
        case TPhase::waiting:
            // The port stays waiting; the caller ends its wait and reports it through ended().
            goneWhileWaiting.push_back(name);
            break;
        case TPhase::running:
            // Going clears an earlier return, so the port is due after the run only if a later
            // look sees it back.
            p.backDuringRun = false;
            break;
        case TPhase::gone:
            break;
        }
    }
    return goneWhileWaiting;
}

std::vector<std::string> TStationRules::due(std::int64_t nowMs) const {
    if (FStopped) return {};
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const auto& [name, p] : FPorts)
        if (p.present &&
            (p.phase == TPhase::due || (p.phase == TPhase::waiting && p.nextTryMs <= nowMs)))
            found.emplace_back(p.dueOrder, name);
    std::sort(found.begin(), found.end());
    // New ports only as many as the count leaves; waiting ones were taken on.
    int room = FSetup.count > 0 ? FSetup.count - FTaken : static_cast<int>(found.size());
    std::vector<std::string> ports;
    for (const auto& [order, name] : found) {
        if (FPorts.at(name).phase == TPhase::due) {
            if (room <= 0) continue;
            --room;
        }
        ports.push_back(name);
    }
    return ports;
}

void TStationRules::busy(const std::string& port, std::int64_t nowMs) {
    TPort& p = FPorts[port];
    // Only the first try since the port came counts; a waiting port that is busy again is not
    // counted twice.
    if (p.phase == TPhase::due) ++FTaken;
    p.phase = TPhase::waiting;
    // With the default 1000 ms, a port found busy at 5000 is due again from 6000 on.
    p.nextTryMs = nowMs + FSetup.busyRetryMs;
}

void TStationRules::started(const std::string& port) {
    TPort& p = FPorts[port];
    if (p.phase == TPhase::due) ++FTaken;
    p.phase = TPhase::running;
    p.backDuringRun = false;
}

void TStationRules::ended(const std::string& port, TRunWord word, int exitCode) {
    TPort& p = FPorts[port];
    // Ports neither running nor waiting are ignored, so a second report of the same end does not
    // count twice.
    if (p.phase != TPhase::running && p.phase != TPhase::waiting) return;
    switch (word) {
    case TRunWord::pass:
        ++FTally.pass;
        break;
    case TRunWord::fail:
        ++FTally.fail;
        break;
    case TRunWord::cancelled:
        ++FTally.cancelled;
        break;
    }
    // Only the first exit code that is not a pass is kept.
    if (word != TRunWord::pass && FExitStatus == 0) FExitStatus = exitCode;
    // A port that is still present stays ended and is not due again until it goes.
    p.phase = p.present ? TPhase::ended : TPhase::gone;
    // exchange clears the flag in every case; the port is due again only if it came back, is still
    // there and takesMore() allows it.
    if (std::exchange(p.backDuringRun, false) && p.present && takesMore()) becameDue(p);
}

std::vector<std::string> TStationRules::waiting() const {
    std::vector<std::string> ports;
    for (const auto& [name, p] : FPorts)
        if (p.phase == TPhase::waiting) ports.push_back(name);
    return ports;
}

std::optional<std::int64_t> TStationRules::nextTryMs() const {
    std::optional<std::int64_t> next;
    for (const auto& [name, p] : FPorts)
        if (p.phase == TPhase::waiting && p.present)
            next = next ? std::min(*next, p.nextTryMs) : p.nextTryMs;
    return next;
}

std::vector<std::string> TStationRules::stop() {
    // Runs already going on continue; only new tries stop.
    FStopped = true;
    return waiting();
}

bool TStationRules::idle() const {
    return std::none_of(FPorts.begin(), FPorts.end(), [](const auto& e) {
        return e.second.phase == TPhase::running || e.second.phase == TPhase::waiting;
    });
}

bool TStationRules::done() const {
    // With count 0 this is never true: a station without a limit runs until it is stopped.
    return FSetup.count > 0 && FTaken >= FSetup.count && idle();
}
