/*
 * Collects effects under a mutex and, at each run, moves out the due ones and calls them after
 * releasing it. An effect already moved out still runs even if clear is called meanwhile.
 */
#include "engine/host/HostCallbackQueue.h"

#include <utility>

namespace qm {

HostCallbackQueue& HostCallbackQueue::shared() {
    static HostCallbackQueue queue;
    return queue;
}

void HostCallbackQueue::post(Effect effect, int framesLater) {
    // Calling an empty std::function would throw, so it is never queued.
    if (!effect) {
        return;
    }
    const std::lock_guard lock(mutex_);
    entries_.push_back({std::move(effect), framesLater});
}

void HostCallbackQueue::runDue() {
    std::vector<Effect> due;
    {
        const std::lock_guard lock(mutex_);
        if (entries_.empty()) {
            return;
        }
        std::vector<Entry> waiting;
        // Posted with 2, an entry drops to 1, then 0, and runs on the third run.
        for (Entry& entry : entries_) {
            if (entry.framesLeft <= 0) {
                due.push_back(std::move(entry.effect));
            } else {
                --entry.framesLeft;
                waiting.push_back(std::move(entry));
            }
        }
        entries_ = std::move(waiting);
    }
    // Outside the lock: an effect may post again.
    for (const Effect& effect : due) {
        effect();
    }
}

void HostCallbackQueue::clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

std::size_t HostCallbackQueue::pending() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace qm
