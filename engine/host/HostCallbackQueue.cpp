/*
 * Holds posted effects under a mutex until the main thread collects them. Each run moves the due
 * effects into a local list and closes the gaps they leave, then logs and calls them with the
 * mutex released.
 */
#include "engine/host/HostCallbackQueue.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace qm {

HostCallbackQueue& HostCallbackQueue::shared() {
    static HostCallbackQueue queue;
    return queue;
}

void HostCallbackQueue::post(Effect effect, int framesLater) {
    // Calling an empty std::function would throw in runDue, so it is never queued.
    if (!effect) {
        return;
    }
    const std::lock_guard lock(mutex_);
    if (entries_.size() >= kCapacity) {
        entries_.pop_front();
        ++dropped_;
    }
    entries_.push_back({std::move(effect), framesLater});
}

void HostCallbackQueue::runDue() {
    std::vector<Effect> due;
    bool startedDropping = false;
    {
        const std::lock_guard lock(mutex_);
        startedDropping = dropped_ > 0 && !dropping_;
        dropping_ = dropping_ || dropped_ > 0;
        dropped_ = 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& entry = entries_[i];
            // With 100 due effects, 64 run now and the other 36 stay at the front for the next
            // run. An effect posted with framesLater 2 is counted down by two runs and taken by
            // the third at the earliest.
            if (entry.framesLeft <= 0 && due.size() < kMostPerRun) {
                due.push_back(std::move(entry.effect));
                continue;
            }
            if (entry.framesLeft > 0) {
                --entry.framesLeft;
            }
            // Skips moving an entry onto itself, which could lose its effect.
            if (kept != i) {
                entries_[kept] = std::move(entry);
            }
            ++kept;
        }
        entries_.resize(kept);
        // The flood is over once the queue has emptied.
        dropping_ = dropping_ && kept > 0;
    }
    // The log is the main thread's: the posting threads only count what they dropped.
    if (startedDropping) {
        log("### host callbacks: more than %zu waiting, the oldest dropped ###", kCapacity);
    }
    // Outside the lock: an effect may post again.
    for (const Effect& effect : due) {
        effect();
    }
}

void HostCallbackQueue::clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
    dropped_ = 0;
    dropping_ = false;
}

std::size_t HostCallbackQueue::pending() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace qm
