/*
 * Spaces frames by sleeping until deadlines worked out from a start time and a frame count. Time
 * and sleep both go through the TimeSource, so a test can replace them.
 */
#include "engine/app/sdl/FramePacer.h"

#include <algorithm>
#include <thread>

namespace qm {

namespace {

class SteadyClock : public FramePacer::TimeSource {
public:
    FramePacer::Clock::time_point now() override { return FramePacer::Clock::now(); }
    void sleepUntil(FramePacer::Clock::time_point deadline) override {
        std::this_thread::sleep_until(deadline);
    }
};

}  // namespace

FramePacer::TimeSource& FramePacer::steadyClock() {
    static SteadyClock clock;
    return clock;
}

FramePacer::FramePacer(TimeSource& time, int framesPerSecond)
    : time_(time), framesPerSecond_(std::max(framesPerSecond, 1)) {}

FramePacer::Clock::duration FramePacer::dueAfter(std::int64_t frames) const {
    using Nanoseconds = std::chrono::duration<std::int64_t, std::nano>;
    // Multiplying first keeps the error under a nanosecond: at 60 per second, frame 1 is due after
    // 16,666,666 ns and frame 3 after exactly 50,000,000.
    return std::chrono::duration_cast<Clock::duration>(
        Nanoseconds(frames * 1'000'000'000 / framesPerSecond_));
}

void FramePacer::waitForNextFrame() {
    const Clock::time_point now = time_.now();
    if (!started_) {
        started_ = true;
        start_ = now;
        frames_ = 0;
        return;
    }
    ++frames_;
    const Clock::time_point due = start_ + dueAfter(frames_);
    // At 60 per second, frame 1 arriving at 30 ms returns at once and keeps the schedule; at 40
    // ms, past 33.3, it becomes the new start.
    if (now > due + dueAfter(1)) {
        start_ = now;
        frames_ = 0;
        return;
    }
    if (now < due) {
        time_.sleepUntil(due);
    }
}

}  // namespace qm
