/*
 * Wraps a port opened in advance in an opener that hands it out once, to the first matching open,
 * and passes every later open to the real opener.
 */
#include "station/portHandOver.h"

#include "serial/uRS232.h"

#include <mutex>
#include <utility>

namespace {

struct THeld {
    std::mutex lock; // the session's thread takes it
    bool taken = false;
    std::string sPort;
    TPortTry tried;
    // This runs when the last copy of the opener is destroyed; the held port is still there only
    // if no session took it.
    ~THeld() { closePort(tried.port); }
};

} // namespace

TPortTry tryPort(const TPortOpener& opener, const std::string& sPort) {
    TPortTry t;
    t.port = opener ? opener(sPort, cBaudRate, t.problem) : openPort(sPort, cBaudRate, t.problem);
    return t;
}

TPortOpener handOver(TPortTry tried, const std::string& sPort, TPortOpener opener) {
    // The state is shared, so every copy of the returned opener sees one taken flag and one port.
    auto held = std::make_shared<THeld>();
    held->sPort = sPort;
    held->tried = std::move(tried);
    if (!opener) opener = systemPortOpener();
    return [held, opener](const std::string& name, int iBaud, TPortProblem& problem) {
        {
            const std::lock_guard<std::mutex> guard(held->lock);
            // Only the first open with the same name and cBaudRate gets the tried result, a
            // failure's problem included; other names, rates and later opens fall through.
            if (!held->taken && name == held->sPort && iBaud == cBaudRate) {
                held->taken = true;
                problem = held->tried.problem;
                return std::move(held->tried.port);
            }
        }
        // The real open runs outside the lock, so a slow open does not hold up other copies.
        return opener(name, iBaud, problem);
    };
}
