#include "station/stationDesk.h"

#include "controller/uLoggerFacts.h"
#include "controller/uProgramOptions.h"
#include "controller/uTimeLeft.h"
#include "platform/uLocalTime.h"
#include "serial/uPortList.h"
#include "serial/uPortPattern.h"
#include "station/isoTime.h"
#include "station/logFileName.h"
#include "station/resultWord.h"
#include "station/tallyLine.h"
#include "station/timeOfDay.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

namespace {

std::string timeOfDayNow() {
    return timeOfDay(localTime(std::time(nullptr)));
}

// A logger's name and the version it reported first: "Tarvek2 A10e WLAN
// UART V2.07"; empty before it told its print.
std::string loggerText(const TLoggerIdentity& logger) {
    std::string text = loggerName(logger);
    const std::int32_t version = logger.versionBefore();
    if (!text.empty() && version >= 0) text += " " + versionWordText(version);
    return text;
}

// The log of one logger's run in the station's folder: a heading, every
// line of its report, and its result.  A write that fails is told (on the
// tally line); the run goes on.
class TStationLog final : public IPortOutput {
  public:
    TStationLog(std::unique_ptr<std::ofstream> file, std::string path,
                std::function<void(const std::string&)> failed)
        : FFile(std::move(file)), FPath(std::move(path)), FFailed(std::move(failed)) {}

    void reportLine(const std::string& line) override { write(line); }
    void notification(const TNotification&, const TNotifyRendering&) override {}
    void finished(const TPortResult& result) override {
        const TLoggerFate& fate = result.outcome.fate;
        write(resultWord(result) + ": " + result.outcome.rendering.text);
        if (fate.recordsTotal > 0)
            write(std::to_string(fate.recordsWritten) + " of " + std::to_string(fate.recordsTotal) +
                  " records were written.");
        FFile->close();
        if (FFile->fail()) fail(errno);
    }

  private:
    void write(const std::string& line) {
        if (FTold) return;
        errno = 0;
        *FFile << line << '\n' << std::flush;
        if (!*FFile) fail(errno);
    }
    void fail(int err) {
        if (FTold) return;
        FTold = true;
        FFailed("cannot write the log file " + FPath + ": " +
                (err ? std::strerror(err) : "the system did not say why"));
    }

    std::unique_ptr<std::ofstream> FFile;
    std::string FPath;
    std::function<void(const std::string&)> FFailed;
    bool FTold = false;
};

} // namespace

// A port's row as the run shows it.
class TStationDesk::TRowOutput final : public IPortOutput {
  public:
    TRowOutput(TStationDesk& desk, std::size_t row) : FDesk(desk), FRow(row) {}

    void reportLine(const std::string& line) override {
        row().report.push_back(line);
        changed();
    }
    void notification(const TNotification&, const TNotifyRendering&) override {}
    void stateChanged(const TControllerState& state) override {
        FState = state;
        show();
    }
    void idle() override {
        if (!row().ended() && FState.remainingMs >= 0) show();
    }
    void finished(const TPortResult& result) override {
        TStationRow& r = row();
        const TSessionOutcome& o = result.outcome;
        if (const std::string logger = loggerText(o.logger); !logger.empty()) r.logger = logger;
        if (o.image.chosen()) r.image = imageText(o.image.header);
        r.word = resultWord(result);
        r.text = o.rendering.text;
        if (!o.hint.empty()) r.text += " " + o.hint;
        r.timeLeft.clear();
        // At the end the bar shows how much of the image the logger took,
        // from the records it confirmed (a later try may have started from 0).
        const TLoggerFate& fate = o.fate;
        if (fate.recordsTotal > 0)
            r.progress =
                static_cast<int>(std::int64_t{fate.recordsWritten} * 100 / fate.recordsTotal);
        if (r.word == "PASS") r.progress = 100;
        r.time = timeOfDayNow();
        changed();
    }

  private:
    TStationRow& row() { return FDesk.FRows[FRow]; }
    void changed() { ++FDesk.FChanges; }
    // Each cell that changed is set; the row counts as changed once.  (Its
    // report is left alone: it grows by reportLine().)
    void show() {
        TStationRow& r = row();
        if (r.ended()) return;
        bool any = false;
        const auto set = [&any](auto& cell, auto value) {
            if (cell == value) return;
            cell = std::move(value);
            any = true;
        };
        if (std::string logger = loggerText(FState.logger); !logger.empty())
            set(r.logger, std::move(logger));
        if (FState.image.chosen()) set(r.image, imageText(FState.image.header));
        set(r.progress, FState.progress);
        const std::int64_t left = FState.remainingAt(FDesk.FClock.nowMs());
        set(r.timeLeft, left >= 0 ? timeLeftText(left) : std::string());
        if (!FState.status.empty()) set(r.text, FState.status);
        if (any) changed();
    }

    TStationDesk& FDesk;
    std::size_t FRow;
    TControllerState FState;
};

TStationDesk::TStationDesk(TStationDeskSetup setup, IClock& clock)
    : FClock(clock), FStartMs(clock.nowMs()), FLoop(*this, FNoInterrupt, clock),
      FStation(
          [&] {
              TStationRunSetup s;
              s.start = std::move(setup.start);
              s.logDir = setup.folder;
              s.listPorts = std::move(setup.listPorts);
              s.instanceOf = std::move(setup.instanceOf);
              if (!s.listPorts) {
                  s.listPorts = [patterns = setup.patterns] {
                      std::vector<std::string> ports;
                      if (patterns.empty())
                          getPortList(ports);
                      else
                          getMatchingPorts(patterns, ports);
                      return ports;
                  };
                  if (!s.instanceOf) s.instanceOf = portInstance;
              }
              const auto failed = [this](const std::string& note) {
                  if (!FRecordNote.empty()) return; // the first one tells
                  FRecordNote = note;
                  ++FChanges;
              };
              s.csvFailed = [failed](const std::string& path, int err) {
                  failed("cannot write " + path + ": " + std::strerror(err));
              };
              if (!setup.folder.empty())
                  s.openLog = [failed, dir = setup.folder](const std::string& port,
                                                           std::string& why, std::string& path) {
                      std::error_code ec;
                      std::filesystem::create_directories(dir, ec);
                      const auto p = newLogPath(dir, port);
                      auto file =
                          std::make_unique<std::ofstream>(p, std::ios::out | std::ios::trunc);
                      errno = 0;
                      if (*file)
                          *file << "Tarvek2 station, " << isoTimeNow() << ", port " << port << '\n'
                                << std::flush;
                      if (!*file) {
                          why = "cannot be written (\"" + p.string() +
                                "\": " + std::strerror(errno ? errno : EIO) + ")";
                          return std::unique_ptr<IPortOutput>();
                      }
                      path = p.string();
                      return std::unique_ptr<IPortOutput>(
                          std::make_unique<TStationLog>(std::move(file), path, failed));
                  };
              return s;
          }(),
          FLoop, *this, clock) {}

TStationDesk::~TStationDesk() {
    // Every run is cancelled and awaited here, while the rows and the logs
    // still stand: each log ends with its result, each port is closed.
    cancelAll();
    FLoop.runToEnd();
    FStation.collect();
}

void TStationDesk::look(bool listChanged) {
    FStation.look(listChanged);
    FLoop.pump();
    FStation.collect();
}

void TStationDesk::onWake(std::function<void()> wake) {
    FLoop.onWake([this, wake = std::move(wake)] {
        if (!FWakePending.exchange(true)) wake();
    });
}

void TStationDesk::pump() {
    FWakePending = false; // what comes from now on wakes the window again
    FLoop.pump();
    FStation.collect();
}

void TStationDesk::cancelAll() {
    FStation.cancelRunning();
    FLoop.pump();
}

std::string TStationDesk::tallyText() const {
    const TStationTally& t = FStation.rules().tally();
    std::string text = tallyLine(TTally{t.pass, t.fail, t.cancelled}, FClock.nowMs() - FStartMs);
    if (!FRecordNote.empty()) text += " - " + FRecordNote;
    return text;
}

IPortOutput& TStationDesk::addPort(const std::string& port) {
    TStationRow row;
    row.port = port;
    row.time = timeOfDayNow();
    FRows.push_back(std::move(row));
    FOutputs.push_back(std::make_unique<TRowOutput>(*this, FRows.size() - 1));
    ++FChanges;
    return *FOutputs.back();
}

void TStationDesk::idle() {
    for (auto& o : FOutputs)
        o->idle();
}

TStationDeskSetup stationDeskSetup(const std::vector<std::string>& args, IClock* clock) {
    TStationDeskSetup d;
    // The station window is not the main window's internal mode: the
    // relaxations and the file slot stay there.
    const TProgramOptions o = readProgramOptions(args, false);
    TControllerSetup& s = d.start.setup;
    s.options = o;
    s.policy.askQuestions = false;
    s.policy.maxRestarts = cStationMaxRestarts;
    s.policy.keepCancelOnProgRestart = true;
    s.policy.cancelEndsRestartWait = true;
    s.policy.remedyInMessage = false; // a row shows the remedy after its result
    s.clock = clock;
    d.patterns = o.portPatterns;
    d.folder = defaultStationFolder();
    return d;
}
