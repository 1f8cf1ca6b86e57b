#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace qm {

// Carries the effects of the host's callbacks to the main thread. The host may call back on any
// thread; its callback only posts what it asks for, and the main thread runs what is due once a
// frame, in the order it was posted, so game state is only ever written on the main thread.
class HostCallbackQueue {
public:
    using Effect = std::function<void()>;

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
    std::vector<Entry> entries_;
};

}  // namespace qm
