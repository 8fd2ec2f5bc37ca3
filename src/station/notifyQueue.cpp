/*
 * A mutex-guarded FIFO: post() appends and wakes one waiter, and popFor() waits up to its timeout
 * for an entry.
 */
#include "station/notifyQueue.h"

void TNotifyQueue::post(int port, const TNotification& n) {
    {
        std::lock_guard lock(FMutex);
        FQueue.push_back({port, n});
    }
    // The waiter is notified after the lock is released, and FWake also runs unlocked.
    FArrived.notify_one();
    if (FWake) FWake();
}

std::optional<TTaggedNotification> TNotifyQueue::popFor(std::chrono::milliseconds wait) {
    std::unique_lock lock(FMutex);
    if (!FArrived.wait_for(lock, wait, [this] { return !FQueue.empty(); })) return std::nullopt;
    const TTaggedNotification n = FQueue.front();
    FQueue.pop_front();
    return n;
}
