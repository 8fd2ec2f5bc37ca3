/*
 * Learns how long answers take for each pair of request and answer size and says how long to sleep
 * before looking for an answer. Samples go into a fixed set of slots, each a ring of recent times
 * whose shortest is the expected time; answered and foundComplete feed them, sleptLate feeds a
 * ring of recent oversleeps. sleepUs shortens the expected time by a fixed margin, a fraction of
 * itself and the worst recent oversleep.
 */
#include "serial/uAnswerTiming.h"

#include <algorithm>

std::size_t TAnswerTiming::slotOf(std::size_t nRequest, std::size_t nAnswer) const {
    // nAnswer 0 marks a free slot, so a free slot never matches; cExchangeKinds means no slot.
    for (std::size_t i = 0; i < FKinds.size(); ++i)
        if (FKinds[i].nAnswer != 0 && FKinds[i].nAnswer == nAnswer &&
            FKinds[i].nRequest == nRequest)
            return i;
    return cExchangeKinds;
}

std::int64_t TAnswerTiming::shortest(const TKind& kind) {
    if (kind.count == 0) return 0;
    // Only the first count entries hold samples, so a partly filled ring is not compared against
    // zeros.
    return *std::min_element(kind.samples.begin(),
                             kind.samples.begin() + static_cast<std::ptrdiff_t>(kind.count));
}

std::int64_t TAnswerTiming::expectedUs(std::size_t nRequest, std::size_t nAnswer) const {
    const std::size_t i = slotOf(nRequest, nAnswer);
    return i < cExchangeKinds ? shortest(FKinds[i]) : 0;
}

std::int64_t TAnswerTiming::sleepUs(std::size_t nRequest, std::size_t nAnswer) const {
    if (nAnswer < cMinSleepAnswerBytes) return 0;
    const std::int64_t expected = expectedUs(nRequest, nAnswer);
    const std::int64_t late = *std::max_element(FLate.begin(), FLate.end());
    // A short or unknown answer expects 0, so the result is clamped to 0: no sleep.
    const std::int64_t sleep = expected - cSleepMarginUs - expected / cSleepMarginDivisor - late;
    return std::max<std::int64_t>(sleep, 0);
}

void TAnswerTiming::sleptLate(std::int64_t usLate) {
    // Waking early counts as 0 late, so it never lengthens a later sleep.
    FLate[FNextLate] = std::max<std::int64_t>(usLate, 0);
    FNextLate = (FNextLate + 1) % cSleepSamples;
}

void TAnswerTiming::answered(std::size_t nRequest, std::size_t nAnswer, std::int64_t usTaken) {
    if (nAnswer < cMinSleepAnswerBytes || usTaken < 0) return;
    add(nRequest, nAnswer, usTaken);
}

void TAnswerTiming::add(std::size_t nRequest, std::size_t nAnswer, std::int64_t us) {
    std::size_t i = slotOf(nRequest, nAnswer);
    if (i == cExchangeKinds) {
        // A free slot, else the one used longest ago.
        const auto age = [](const TKind& k) { return k.nAnswer == 0 ? 0 : k.lastUse; };
        const auto slot =
            std::min_element(FKinds.begin(), FKinds.end(),
                             [&](const TKind& a, const TKind& b) { return age(a) < age(b); });
        i = static_cast<std::size_t>(slot - FKinds.begin());
        // A taken-over slot loses the other kind's samples and early flag.
        FKinds[i] = TKind{};
        FKinds[i].nRequest = nRequest;
        FKinds[i].nAnswer = nAnswer;
    }
    TKind* k = &FKinds[i];
    k->samples[k->next] = us;
    k->next = (k->next + 1) % cAnswerSamples;
    // count stops at cAnswerSamples while next keeps wrapping, so the oldest sample is
    // overwritten.
    k->count = std::min(k->count + 1, cAnswerSamples);
    k->lastUse = ++FUses;
    k->bFoundEarly = false;
}

void TAnswerTiming::foundComplete(std::size_t nRequest, std::size_t nAnswer,
                                  std::int64_t usLooked) {
    const std::size_t i = slotOf(nRequest, nAnswer);
    if (i == cExchangeKinds) return;
    // In sooner than every recent answer: the line got faster.  Looked at
    // later (the sleep ended late), it tells nothing new.
    const bool bSooner = usLooked < shortest(FKinds[i]);
    // Two early finds in a row reset the slot: the first adds usLooked as the new shortest, and a
    // second one sooner still clears the samples so the times are learned again.
    if (bSooner && FKinds[i].bFoundEarly) {
        FKinds[i] = TKind{};
        return;
    }
    // Found no sooner, the sample is the current shortest, which leaves the expected time as it
    // was.
    add(nRequest, nAnswer, std::min(usLooked, shortest(FKinds[i])));
    FKinds[i].bFoundEarly = bSooner;
}
