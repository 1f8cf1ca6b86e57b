#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace qm {

// Carries the effects of the host's callbacks to the main thread. The host may call back on any
// thread; its callback only posts what it asks for, and the main thread runs what is due once a
// frame, in the order it was posted, so game state is only ever written on the main thread.
//
// However much the host sends, a frame stays short: at most kMostPerRun effects run in one run (the
// others wait, in order, for the next), and at most kCapacity wait. A post to a full queue drops the
// oldest effect waiting; the next run logs one line, and no more until the queue has emptied.
class HostCallbackQueue {
public:
    using Effect = std::function<void()>;

    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kMostPerRun = 64;

    static HostCallbackQueue& shared();

    // Any thread. The effect runs at the next run, or after framesLater runs have passed it by.
    void post(Effect effect, int framesLater = 0);
    // Main thread, once a frame. Effects posted while it runs wait for the next run.
    void runDue();
    // Drops everything pending.
    void clear();
    std::size_t pending() const;

private:
    struct Entry {
        Effect effect;
        int framesLeft = 0;
    };

    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    // Effects dropped since the last run, and whether drops were logged since the queue last emptied.
    std::size_t dropped_ = 0;
    bool dropping_ = false;
};

}  // namespace qm
