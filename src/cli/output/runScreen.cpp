// Screens that write whole lines to the output streams: one port as the
// updater always showed it, several ports with every line prefixed by its
// port and a tab, then the summary.
#include "cli/output/runScreen.h"

#include "cli/output/jsonOutput.h"
#include "cli/output/liveScreen.h"
#include "cli/output/outputNotes.h"
#include "cli/output/prefixStream.h"
#include "cli/output/quietOutput.h"
#include "cli/output/summaryTable.h"
#include "cli/output/terminalSummary.h"
#include "cli/output/textOutput.h"
#include "station/timeOfDay.h"

namespace {

// "station" off a terminal: the port's result row when its run ends, after
// the time of day.
class TResultRowOutput final : public IPortOutput {
  public:
    TResultRowOutput(std::ostream& out, std::ostream& err) : FOut(out), FErr(err) {}
    void reportLine(const std::string&) override {}
    void notification(const TNotification&, const TNotifyRendering&) override {}
    // In station mode err is the port's prefixed stream, while the row goes to the unprefixed
    // output because its first field is already the port.
    void finished(const TPortResult& result) override {
        FOut << timeOfDay(result.outcome.endTime) << "  " << summaryRow(result) << '\n'
             << std::flush;
        printOutcomeNotes(FErr, result);
    }

  private:
    std::ostream& FOut;
    std::ostream& FErr;
};

class TStreamScreen final : public IRunScreen {
  public:
    TStreamScreen(const TScreenSetup& setup, std::ostream& out, std::ostream& err)
        : FSetup(setup), FOut(out), FErr(err) {}

    // Each added port gets a TPort that owns its output and its prefix streams. The returned
    // reference stays valid as FPorts grows, since those objects live on the heap behind
    // unique_ptr.
    IPortOutput& addPort(const std::string& port) override {
        TPort p;
        std::ostream* out = &FOut;
        std::ostream* err = &FErr;
        // Several ports and station mode get prefixed streams, while a single port writes straight
        // to out and err.
        if (FSetup.severalPorts || FSetup.station) {
            p.out = std::make_unique<TPrefixStream>(FOut, port + '\t');
            p.err = std::make_unique<TPrefixStream>(FErr, port + '\t');
            out = p.out.get();
            err = p.err.get();
        }
        if (FSetup.station) {
            // Station mode ignores the screen mode, and every port prints only its result row.
            p.output = std::make_unique<TResultRowOutput>(FOut, *err);
            FPorts.push_back(std::move(p));
            return *FPorts.back().output;
        }
        switch (FSetup.mode) {
        case TScreenMode::json:
            // Every object names its port: no prefix on standard output.
            p.output = std::make_unique<TJsonOutput>(FOut, *err, port, noteWidth());
            break;
        case TScreenMode::quiet:
            p.output = std::make_unique<TQuietOutput>(*out, *err, noteWidth());
            break;
        case TScreenMode::text: {
            std::unique_ptr<TProgressBar> bar;
            // The bar is shown only for one port on a terminal, on the unprefixed standard error;
            // several ports on a terminal in text mode go to TLiveScreen instead (see
            // makeRunScreen).
            if (FSetup.terminal && !FSetup.severalPorts)
                bar = std::make_unique<TProgressBar>(
                    FErr, FSetup.clock ? *FSetup.clock : systemClock(), screenSize(FSetup));
            auto text = std::make_unique<TTextOutput>(*out, *err, std::move(bar));
            // The text output is kept beside its owner so that the run's notes can take the bar
            // off the screen and put it back.
            p.text = text.get();
            p.output = std::move(text);
            break;
        }
        }
        FPorts.push_back(std::move(p));
        return *FPorts.back().output;
    }

    void cancelling() override {
        // The bar is cleared before the note and redrawn after it, so the note does not land on
        // the bar's line.
        for (auto& p : FPorts)
            if (p.text) p.text->clearBar();
        for (const auto& line :
             noteLines({cancelNote(FSetup.severalPorts || FSetup.station, firstStopRequest())},
                       noteWidth()))
            FErr << line << '\n';
        FErr << std::flush;
        for (auto& p : FPorts)
            if (p.text) p.text->redrawBar();
    }

    void idle() override {
        // On each call every output redraws, and then any failed writes are told.
        for (auto& p : FPorts)
            p.output->idle();
        tellFailedWrites();
    }

    void ended(const std::vector<TPortResult>& results) override {
        // JSON and station mode skip the summary table, since each of their lines already names
        // its port.
        if (FSetup.severalPorts && !FSetup.station && FSetup.mode != TScreenMode::json)
            FOut << summaryTable(results) << std::flush;
        // One port on a terminal: its result for a person, after its report.
        if (FSetup.terminal && FSetup.mode == TScreenMode::text && !FSetup.severalPorts &&
            !FSetup.station)
            FOut << terminalSummary(results, maxLineLength(screenSize(FSetup)())) << std::flush;
        // Standard output is flushed even when nothing was written, so the failed writes are told
        // after it.
        FOut.flush();
        tellFailedWrites();
    }

  private:
    // Notes broken to the terminal's width where one shows them unprefixed.
    std::size_t noteWidth() const {
        // Lines that are prefixed or cover several ports are not wrapped, and a width of 0 gives
        // one note per line.
        const bool wrapped = FSetup.terminal && !FSetup.severalPorts && !FSetup.station;
        return wrapped ? maxLineLength(screenSize(FSetup)()) : 0;
    }

    void tellFailedWrites() {
        // Without records nothing is watched, and with no notes the bar is left alone.
        if (!FSetup.records) return;
        const auto notes = noteLines(FSetup.records->takeNoteTexts(), noteWidth());
        if (notes.empty()) return;
        for (auto& p : FPorts)
            if (p.text) p.text->clearBar();
        for (const auto& line : notes)
            FErr << line << '\n';
        FErr << std::flush;
        for (auto& p : FPorts)
            if (p.text) p.text->redrawBar();
    }

    struct TPort {
        std::unique_ptr<TPrefixStream> out, err;
        std::unique_ptr<IPortOutput> output;
        // This is owned by output and is null for every mode except text.
        TTextOutput* text = nullptr;
    };

    TScreenSetup FSetup;
    std::ostream& FOut;
    std::ostream& FErr;
    std::vector<TPort> FPorts;
};

} // namespace

std::function<TTermSize()> screenSize(const TScreenSetup& setup) {
    // Without a size the default TTermSize, 80 x 24, is used.
    if (setup.size) return setup.size;
    return [] { return TTermSize(); };
}

std::unique_ptr<IRunScreen> makeRunScreen(const TScreenSetup& setup, std::ostream& out,
                                          std::ostream& err) {
    // For example, one port on a terminal in text mode gets a TStreamScreen with its bar, two
    // ports there get a TLiveScreen, and two ports writing to a file get a TStreamScreen with
    // prefixes.
    if ((setup.severalPorts || setup.station) && setup.terminal && setup.mode == TScreenMode::text)
        return std::make_unique<TLiveScreen>(setup, out, err);
    return std::make_unique<TStreamScreen>(setup, out, err);
}
