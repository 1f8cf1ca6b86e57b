#pragma once

#include <chrono>
#include <cstdint>

namespace qm {

// Holds frames to a fixed rate on a steady clock. Frame n after the start is due at
// start + n / rate, computed from the count, so the rate holds exactly over any run: no rounding
// to whole milliseconds and no error that adds up frame by frame. A frame that comes more than one
// interval late starts the count again from itself instead of making the next frames hurry.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Where the pacer reads the time and waits: the real steady clock, or a test's own.
    class TimeSource {
    public:
        virtual ~TimeSource() = default;
        virtual Clock::time_point now() = 0;
        virtual void sleepUntil(Clock::time_point deadline) = 0;
    };
    // The steady clock, waiting with the thread's sleep.
    static TimeSource& steadyClock();

    FramePacer(TimeSource& time, int framesPerSecond);

    // Returns when the next frame is due; the first frame after a start or restart is due at once.
    void waitForNextFrame();
    // Forgets the count, as after a pause: the next frame is due at once.
    void restart() { started_ = false; }

private:
    Clock::duration dueAfter(std::int64_t frames) const;

    TimeSource& time_;
    std::int64_t framesPerSecond_;
    Clock::time_point start_;
    std::int64_t frames_ = 0;  // frames counted since start_
    bool started_ = false;
};

}  // namespace qm
