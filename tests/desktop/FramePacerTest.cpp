// Frame pacing on a clock of the test's own: nothing here waits for real time.
#include "engine/app/sdl/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "tests/desktop/GLWindowFixture.h"

namespace qm::test {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A clock that moves only when the pacer sleeps or the test says that work took time.
class VirtualTime : public FramePacer::TimeSource {
public:
    Clock::time_point now() override { return now_; }
    void sleepUntil(Clock::time_point deadline) override {
        sleeps.push_back(deadline - now_);
        now_ = std::max(now_, deadline);
    }
    void work(Clock::duration spent) { now_ += spent; }
    Clock::duration since(Clock::time_point start) const { return now_ - start; }

    std::vector<Clock::duration> sleeps;

private:
    Clock::time_point now_{std::chrono::hours(1000)};
};

// The start of frame n at exactly 60 a second, to the nanosecond.
nanoseconds frameStart(std::int64_t n) {
    return nanoseconds(n * 1'000'000'000 / 60);
}

TEST(FramePacerTest, FramesStartOnTheExactRateWhateverTheyCost) {
    for (const Clock::duration work :
         {Clock::duration(0), Clock::duration(milliseconds(5)), Clock::duration(microseconds(16'666))}) {
        VirtualTime time;
        FramePacer pacer(time, 60);
        const Clock::time_point start = time.now();
        // Ten minutes of frames: a millisecond rounding would be 10 s off, a float step 0.3 ms.
        for (std::int64_t frame = 0; frame < 36'000; ++frame) {
            pacer.waitForNextFrame();
            ASSERT_EQ(time.since(start), frameStart(frame))
                << "frame " << frame << ", work " << nanoseconds(work).count() << " ns";
            time.work(work);
        }
    }
}

TEST(FramePacerTest, ALateFrameRestartsTheCountWithoutHurrying) {
    VirtualTime time;
    FramePacer pacer(time, 60);
    pacer.waitForNextFrame();
    time.work(milliseconds(50));  // three frames' worth
    pacer.waitForNextFrame();
    EXPECT_TRUE(time.sleeps.empty()) << "a late frame starts at once";
    const Clock::time_point late = time.now();
    for (std::int64_t frame = 1; frame <= 3; ++frame) {
        pacer.waitForNextFrame();
        EXPECT_EQ(time.since(late), frameStart(frame)) << "the frames after it keep the rate from it";
    }
}

TEST(FramePacerTest, AFrameLateByLessThanAnIntervalKeepsTheSchedule) {
    VirtualTime time;
    FramePacer pacer(time, 60);
    const Clock::time_point start = time.now();
    pacer.waitForNextFrame();
    // Frame 1 is due at 1/60 s and starts almost an interval late: frame 2 keeps its time.
    time.work(frameStart(2) - milliseconds(1));
    pacer.waitForNextFrame();
    EXPECT_TRUE(time.sleeps.empty());
    pacer.waitForNextFrame();
    EXPECT_EQ(time.since(start), frameStart(2)) << "frame 2 is due at 2/60 s, not an interval after frame 1";
    pacer.waitForNextFrame();
    EXPECT_EQ(time.since(start), frameStart(3));
}

TEST(FramePacerTest, RestartMakesTheNextFrameDueAtOnce) {
    VirtualTime time;
    FramePacer pacer(time, 60);
    pacer.waitForNextFrame();
    pacer.waitForNextFrame();
    pacer.restart();
    time.work(milliseconds(2));
    const std::size_t sleeps = time.sleeps.size();
    pacer.waitForNextFrame();
    EXPECT_EQ(time.sleeps.size(), sleeps);
}

// The window's loop on that clock: game time and wall time stay equal over many frames.
class PacedWindowTest : public GLWindowTest {
protected:
    void SetUp() override {
        time_ = &clock_;
        GLWindowTest::SetUp();
    }
    VirtualTime clock_;
};

TEST_F(PacedWindowTest, GameTimeFollowsTheClockFrameByFrame) {
    const Clock::time_point start = clock_.now();
    bool drew = false;
    constexpr std::int64_t kFrames = 600;
    for (std::int64_t frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(runner_->step(drew));
        ASSERT_TRUE(drew);
        clock_.work(milliseconds(3));
    }
    // The last frame began at (kFrames - 1) / 60 s and the game has run kFrames / 60 s.
    EXPECT_EQ(clock_.since(start), frameStart(kFrames - 1) + milliseconds(3));
    EXPECT_DOUBLE_EQ(runner_->getVirtualTime(), 10.0);
    EXPECT_EQ(runner_->getFramesDrawn(), static_cast<std::uint64_t>(kFrames));
}

}  // namespace
}  // namespace qm::test
