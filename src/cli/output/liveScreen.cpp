#include "cli/output/liveScreen.h"

#include "cli/output/outputNotes.h"
#include "cli/output/terminalSummary.h"
#include "controller/uTimeLeft.h"
#include "session/uNotifyTexts.h"
#include "station/tallyLine.h"
#include "station/timeOfDay.h"

#include <algorithm>

namespace {} // namespace

TPortLineFields liveFields(const TLiveLine& l, std::int64_t nowMs) {
    TPortLineFields f;
    // While the run goes on, the percent stands where the result's word
    // will: the column a person's eye goes down.
    f.word = percentText(l.percent);
    f.port = l.port;
    f.logger = l.logger.empty() ? cUnknownMark : l.logger;
    f.version = l.version.empty() ? cUnknownMark : l.version;
    f.elapsed = elapsedText(nowMs - l.startMs);
    f.left = timeLeftField(remainingMsAt(l.remainingMs, l.estimatedAtMs, nowMs)) + " left";
    f.percent = l.percent;
    f.text = l.state;
    return f;
}

std::vector<std::string> foldedLines(const std::vector<std::string>& lines,
                                     const std::vector<bool>& running, std::size_t room,
                                     std::size_t maxLength) {
    if (lines.size() <= room) return lines;
    // The running ones first, then the ended ones, as many as there is room
    // for beside the fold line; in their own order on the screen.
    const std::size_t keep = room > 0 ? room - 1 : 0;
    std::vector<bool> shown(lines.size(), false);
    std::size_t n = 0;
    for (const bool wantRunning : {true, false})
        for (std::size_t i = 0; i < lines.size() && n < keep; ++i)
            if (running[i] == wantRunning && !shown[i]) {
                shown[i] = true;
                ++n;
            }
    std::vector<std::string> folded;
    std::size_t moreRunning = 0, moreEnded = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (shown[i])
            folded.push_back(lines[i]);
        else
            ++(running[i] ? moreRunning : moreEnded);
    }
    std::string fold;
    if (moreRunning > 0) fold = "+" + std::to_string(moreRunning) + " more running";
    if (moreEnded > 0)
        fold += (fold.empty() ? "+" : ", ") + std::to_string(moreEnded) + " more ended";
    folded.push_back(fold.substr(0, maxLength));
    return folded;
}

// One port's line, fed by its controller's events.
class TLiveScreen::TPortLine final : public IPortOutput {
  public:
    TPortLine(TLiveScreen& screen, const std::string& port) : FScreen(screen) {
        line.port = port;
        line.startMs = screen.FClock.nowMs();
    }

    void reportLine(const std::string&) override {}

    void notification(const TNotification&, const TNotifyRendering&) override { FScreen.redraw(); }

    void stateChanged(const TControllerState& state) override {
        // The logger once it told its print, the image once it is chosen.
        if (const std::string name = loggerName(state.logger); !name.empty()) line.logger = name;
        if (state.image.chosen()) line.version = imageVersion(state.image.header);
        line.percent = state.progress;
        line.remainingMs = state.remainingMs;
        line.estimatedAtMs = state.estimatedAtMs;
        if (!state.status.empty()) line.state = state.status;
        FScreen.redraw();
    }

    void finished(const TPortResult& r) override {
        result = r;
        std::vector<std::string> above;
        TPortLineFields fields = resultFields(r);
        if (FScreen.FSetup.station) {
            // The result line stays above, after the time of day; the live
            // line goes.
            fields.time = timeOfDay(r.outcome.endTime);
            above.push_back(FScreen.layout(FScreen.FArea.maxLength(), &fields).line(fields));
        }
        // Its notes name the port as its result line does.
        const auto notes = FScreen.notesOf(r.port, outcomeNotes(r), &fields);
        above.insert(above.end(), notes.begin(), notes.end());
        FScreen.printAbove(above);
    }

    // The fields of the line now: live, or its result once ended.
    TPortLineFields fields(std::int64_t nowMs) const {
        return result ? resultFields(*result) : liveFields(line, nowMs);
    }
    // On the screen: running, or ended but not yet in the summary (not with
    // "station", where the result line stands above instead).
    bool shown() const { return !result || !FScreen.FSetup.station; }

    TLiveLine line;
    std::optional<TPortResult> result;

  private:
    TLiveScreen& FScreen;
};

TLiveScreen::TLiveScreen(const TScreenSetup& setup, std::ostream& out, std::ostream& err)
    : FSetup(setup), FOut(out), FClock(setup.clock ? *setup.clock : systemClock()),
      FArea(err, screenSize(setup)), FErr(err), FStartMs(FClock.nowMs()) {}

TLiveScreen::~TLiveScreen() = default;

IPortOutput& TLiveScreen::addPort(const std::string& port) {
    FLines.push_back(std::make_unique<TPortLine>(*this, port));
    redraw(true);
    return *FLines.back();
}

TPortLineLayout TLiveScreen::layout(std::size_t maxLength, const TPortLineFields* also) const {
    // Every port's line counts, also those folded away: the columns stay
    // where they are while the lines take turns.
    const std::int64_t now = FClock.nowMs();
    std::vector<TPortLineFields> rows;
    for (const auto& l : FLines)
        if (l->shown()) rows.push_back(l->fields(now));
    if (also) rows.push_back(*also);
    return TPortLineLayout(rows, maxLength);
}

std::vector<std::string> TLiveScreen::notesOf(const std::string& port,
                                              const std::vector<std::string>& notes,
                                              const TPortLineFields* line) {
    // The port named as its line names it; by its whole name where the
    // lines leave no room for it (its own line counts, also once gone).
    const std::size_t maxLength = FArea.maxLength();
    if (port.empty()) return noteLines(notes, maxLength);
    std::string label = layout(maxLength, line).portLabel(port);
    if (label.empty()) label = port;
    return noteLines(notes, maxLength, label + ": ");
}

void TLiveScreen::printAbove(const std::vector<std::string>& lines) {
    FArea.clear();
    std::string text;
    for (const auto& l : lines)
        text += l + '\n';
    FErr << text;
    redraw(true);
}

void TLiveScreen::redraw(bool force) {
    const std::int64_t now = FClock.nowMs();
    if (!FPace.due(now, force)) return;
    const std::size_t maxLength = FArea.maxLength();
    const TPortLineLayout columns = layout(maxLength);
    std::vector<std::string> lines;
    std::vector<bool> running;
    for (const auto& l : FLines)
        if (l->shown()) {
            lines.push_back(columns.line(l->fields(now)));
            running.push_back(!l->result);
        }
    FArea.draw(foldedLines(lines, running, FArea.room(), maxLength));
}

void TLiveScreen::cancelling() {
    printAbove(notesOf({}, {cancelNote(true, firstStopRequest())}));
}

std::vector<std::string> TLiveScreen::failedWriteNotes() {
    if (!FSetup.records) return {};
    return notesOf({}, FSetup.records->takeNoteTexts());
}

void TLiveScreen::printFailedWrites() {
    if (const auto notes = failedWriteNotes(); !notes.empty()) printAbove(notes);
}

void TLiveScreen::idle() {
    printFailedWrites();
    redraw();
}

void TLiveScreen::ended(const std::vector<TPortResult>& results) {
    // Above the live lines: records found incomplete so far.
    printFailedWrites();
    // The results once: the live lines give way to the summary.
    FArea.clear();
    const std::size_t maxLength = FArea.maxLength();
    if (!FSetup.station)
        FOut << terminalSummary(results, maxLength)
             << tallyText(countTally(results), FClock.nowMs() - FStartMs, maxLength);
    FOut.flush();
    // Under the summary: what was found while it was written.
    for (const auto& line : failedWriteNotes())
        FErr << line << '\n';
    FErr << std::flush;
}
