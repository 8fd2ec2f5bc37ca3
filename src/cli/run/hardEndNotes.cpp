#include "cli/run/hardEndNotes.h"

#include "cli/output/outputNotes.h"
#include "cli/run/hardEndFile.h"
#include "station/portRun.h"

#include <atomic>
#include <cstring>

// A note's text is kept twice: the one being written and the one a hard end
// may read, each with a count that is odd while it is being written, so that
// a reader on another thread (Windows) takes a whole text or none.
struct THardEndSlot {
    std::atomic<bool> taken{false};
    std::atomic<std::intptr_t> file{-1};
    std::atomic<int> active{-1}; // the text to write; -1 none
    std::atomic<unsigned> seq[2]{};
    std::atomic<int> length[2]{};
    std::atomic<char> text[2][cHardEndTextMax]{};
    THardEndSlot* next = nullptr; // set before the slot is published, never changed after
};

namespace {

// The list only grows; a slot once published stays in it for good, so a hard
// end that walks it meets only slots that exist.
std::atomic<THardEndSlot*> gSlots{nullptr};

static_assert(std::atomic<THardEndSlot*>::is_always_lock_free);
static_assert(std::atomic<std::intptr_t>::is_always_lock_free);
static_assert(std::atomic<char>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);

THardEndSlot* takeSlot() {
    for (THardEndSlot* s = gSlots.load(); s; s = s->next) {
        bool free = false;
        if (s->taken.compare_exchange_strong(free, true)) return s;
    }
    auto* s = new THardEndSlot;
    s->taken.store(true);
    s->next = gSlots.load();
    while (!gSlots.compare_exchange_weak(s->next, s)) {
    }
    return s;
}

// Copies the slot's text into to (at most cHardEndTextMax bytes); its
// length, or -1 when no whole text could be read.
int readText(const THardEndSlot& s, char* to) noexcept {
    const int first = s.active.load();
    if (first < 0) return -1;
    for (const int k : {first, 1 - first}) {
        const unsigned before = s.seq[k].load();
        if (before % 2 != 0 || before == 0) continue;
        const int n = s.length[k].load();
        for (int i = 0; i < n; ++i)
            to[i] = s.text[k][i].load(std::memory_order_relaxed);
        if (s.seq[k].load() == before) return n;
    }
    return -1;
}

} // namespace

THardEndNote::THardEndNote(const std::string& logPath) : FSlot(takeSlot()) {
    FSlot->active.store(-1);
    FSlot->file.store(openNoteFile(logPath));
}

THardEndNote::~THardEndNote() {
    FSlot->active.store(-1);
    closeNoteFile(FSlot->file.exchange(-1));
    FSlot->taken.store(false);
}

void THardEndNote::set(const std::string& text) {
    takeUtcOffset();
    const int k = FSlot->active.load() == 0 ? 1 : 0;
    const int n = static_cast<int>(std::min<std::size_t>(text.size(), cHardEndTextMax));
    FSlot->seq[k].fetch_add(1); // odd: being written
    for (int i = 0; i < n; ++i)
        FSlot->text[k][i].store(text[static_cast<std::size_t>(i)], std::memory_order_relaxed);
    FSlot->length[k].store(n);
    FSlot->seq[k].fetch_add(1); // even: whole
    FSlot->active.store(k);
}

void writeHardEndNotes(const char* how) noexcept {
    static constexpr char cLead[] = " -> Ended hard by a second ";
    for (THardEndSlot* s = gSlots.load(); s; s = s->next) {
        if (!s->taken.load()) continue;
        const std::intptr_t file = s->file.load();
        if (file < 0) continue;
        char text[cHardEndTextMax];
        const int n = readText(*s, text);
        if (n < 0) continue;
        char line[cHardEndTextMax + 128];
        std::size_t at = 0;
        auto put = [&](const char* part, std::size_t len) {
            len = std::min(len, sizeof line - at);
            std::memcpy(line + at, part, len);
            at += len;
        };
        if (!endsWithLineBreak(file)) put(cNoteLineBreak, std::strlen(cNoteLineBreak));
        char stamp[8];
        stampTimeOfDay(stamp);
        put(stamp, sizeof stamp);
        put(cLead, sizeof cLead - 1);
        put(how, std::strlen(how));
        put(": ", 2);
        put(text, static_cast<std::size_t>(n));
        put(cNoteLineBreak, std::strlen(cNoteLineBreak));
        appendToNoteFile(file, line, at);
    }
}

void keepHardEndNote(TPortRun& run, const std::string& logPath) {
    auto note = std::make_shared<THardEndNote>(logPath);
    run.watchFate([note](const TSessionOutcome& o) { note->set(loggerFateNote(o)); });
}
