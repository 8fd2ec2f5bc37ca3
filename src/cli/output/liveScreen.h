// Several ports on a terminal: one live line per port on standard error,
// drawn in place at most five times a second (liveArea.h), laid out in the
// columns of a port's line (portLine.h): the percent, the port, the logger
// once it told who it is, the image's version, elapsed and remaining time, a
// bar and what the session does now; at the end the result's word and the
// outcome.  Lines that do not fit on the screen fold into one "+N more
// running" line.  Notes stand above the lines, broken at word boundaries.
// At the end the live lines give way to the summary for a person and the
// tally on standard output.  With "station" a port's line goes when its run
// ends, and its result line stands above the live lines instead.
#pragma once

#include "cli/output/liveArea.h"
#include "cli/output/portLine.h"
#include "cli/output/runScreen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one port's live line knows while its run goes on.
struct TLiveLine {
    std::string port;
    std::string logger;  // "Tarvek2 A10e WLAN UART" once the print is known
    std::string version; // "V2.08" once the image is chosen
    int percent = 0;
    std::int64_t startMs = 0;
    std::int64_t remainingMs = -1;  // -1 unknown
    std::int64_t estimatedAtMs = 0; // the time of that estimate (counted down from there)
    std::string state;              // what the session does now
};

// The fields of the live line at the time nowMs; the time left counted down
// from the controller's last estimate.
TPortLineFields liveFields(const TLiveLine& line, std::int64_t nowMs);

// The lines of the live area from every port's line (in the order the ports
// came), for room rows: all of them where they fit, else room - 1 of them,
// those still running first, and a last line that counts the others ("+5
// more running", "+5 more running, 2 more ended").  running[i]: row i's run
// goes on.
std::vector<std::string> foldedLines(const std::vector<std::string>& lines,
                                     const std::vector<bool>& running, std::size_t room,
                                     std::size_t maxLength);

class TLiveScreen final : public IRunScreen {
  public:
    TLiveScreen(const TScreenSetup& setup, std::ostream& out, std::ostream& err);
    ~TLiveScreen() override;

    IPortOutput& addPort(const std::string& port) override;
    void cancelling() override;
    void idle() override;
    void ended(const std::vector<TPortResult>& results) override;

  private:
    class TPortLine;
    // The notes of records found incomplete since the last call, as lines.
    std::vector<std::string> failedWriteNotes();
    void printFailedWrites();

    // Notes of a port (or of the run, port empty) above the live lines.
    void printAbove(const std::vector<std::string>& lines);
    // line: the port's line where it is no longer among the live ones.
    std::vector<std::string> notesOf(const std::string& port, const std::vector<std::string>& notes,
                                     const TPortLineFields* line = nullptr);
    void redraw(bool force = false);
    TPortLineLayout layout(std::size_t maxLength, const TPortLineFields* also = nullptr) const;

    TScreenSetup FSetup;
    std::ostream& FOut;
    IClock& FClock;
    TLiveArea FArea;
    std::ostream& FErr;
    std::int64_t FStartMs;
    std::vector<std::unique_ptr<TPortLine>> FLines;
    TRedrawPace FPace;
};
