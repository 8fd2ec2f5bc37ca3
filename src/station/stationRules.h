// The rules of a station that updates loggers as they are plugged in: which
// ports it takes on, when it tries to open one, how long it waits for a port
// that another program holds, when a port is updated again, when the station
// is done, and its tally and exit status.  The rules see ports and times
// only; they open nothing and print nothing: the front end tries what they
// say is due, tells them how it went, and shows what it likes.
//
// A port that appears is due at once (also one present at the start).  The
// front end tries to open it: when another program holds it, the port waits
// and is due again every second until it opens or goes; when it opens (or
// fails otherwise, which its run then reports), its run starts.  A port whose
// run has ended is not due again while it stays: only once it has gone and
// come back.  A port that comes back while its previous run still goes on is
// due when that run has ended.  Each port taken on ends with one result,
// also a waiting one that goes or that the stop finds still waiting.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A port in the list, and what its name stands for now (portInstance(): a
// change means the device was made anew between two looks; empty: unknown).
struct TPortSighting {
    std::string port;
    std::string instance;
    bool operator==(const TPortSighting&) const = default;
};

// How a port's run ended, for the tally.
enum class TRunWord { pass, fail, cancelled };

struct TStationTally {
    int pass = 0;
    int fail = 0;
    int cancelled = 0;
    bool operator==(const TStationTally&) const = default;
};

struct TStationSetup {
    int count = 0;          // loggers to take on; 0: no limit
    int busyRetryMs = 1000; // how often a port that another program holds is tried
};

class TStationRules {
  public:
    explicit TStationRules(TStationSetup setup = {});

    // The ports present now (each once, in the list's order), at nowMs.
    // Returns the ports that went while they waited: each ends with a
    // result that the front end reports (ended()).
    std::vector<std::string> seen(const std::vector<TPortSighting>& present, std::int64_t nowMs);

    // The ports to try to open now, in the order they became due; each is
    // answered with busy() or started().
    std::vector<std::string> due(std::int64_t nowMs) const;
    // Another program holds the port: it waits, and is due again a second
    // later.
    void busy(const std::string& port, std::int64_t nowMs);
    // The port's run started (it opened, or failed otherwise: the run
    // reports that).
    void started(const std::string& port);
    // The port's run, or its wait, ended with word and the exit status.
    void ended(const std::string& port, TRunWord word, int exitCode);

    // The ports that wait while another program holds them.
    std::vector<std::string> waiting() const;
    // When the next waiting port is due; none when no port waits.
    std::optional<std::int64_t> nextTryMs() const;

    // The station stops (Ctrl-C): nothing more is due.  Returns the ports
    // that still wait: each ends with a result (ended()).
    std::vector<std::string> stop();
    // The station has taken on as many loggers as it was asked to, and
    // every one of them has its result.
    bool done() const;
    // No run goes on and no port waits.
    bool idle() const;

    const TStationTally& tally() const { return FTally; }
    // 0 when every port taken on passed; else the exit status of the first
    // one to end otherwise.
    int exitStatus() const { return FExitStatus; }

  private:
    enum class TPhase {
        gone,    // not in the list, nothing to do
        due,     // in the list, not yet tried
        waiting, // another program held it at the last try
        running, // its run goes on
        ended,   // its run ended; it stays in the list
    };
    struct TPort {
        TPhase phase = TPhase::gone;
        bool present = false;
        std::string instance;
        bool backDuringRun = false; // went and came back while its run went on
        std::int64_t dueOrder = 0;  // when it became due, to keep the order
        std::int64_t nextTryMs = 0; // waiting: when it is due again
    };

    bool takesMore() const;
    void becameDue(TPort& p);

    TStationSetup FSetup;
    std::map<std::string, TPort> FPorts;
    std::int64_t FDueCounter = 0;
    int FTaken = 0; // ports taken on: tried for the first time since they came
    bool FStopped = false;
    TStationTally FTally;
    int FExitStatus = 0;
};
