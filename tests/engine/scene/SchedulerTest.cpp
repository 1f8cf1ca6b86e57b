/*
 * Pins down when scheduled callbacks fire and what time they are handed. Most tests own a local
 * Scheduler and step it with update(), counting calls per frame; the node test goes through the
 * director's main loop instead. A callback is identified by the address of its target together
 * with a key, so the targets are plain integers whose values do not matter. Drawing callbacks are
 * kept apart: update() only adds up their time, and poseForDrawing() runs them.
 */
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scene/SceneTestSupport.h"

namespace qm::test {
namespace {

constexpr float kTick = 1.0f / 60.0f;

// Frame numbers (1-based) on which the callback ran, over `frameCount` frames at 1/60 s.
std::vector<int> firingFrames(Scheduler& scheduler, float interval, int repeat, float delay, int frameCount) {
    // The callback refers to this function's locals, so the scheduler must not be updated again
    // once the function has returned. Each timing case therefore uses a scheduler of its own.
    std::vector<int> fired;
    int frame = 0;
    const int target = 0;
    scheduler.schedule([&](float) { fired.push_back(frame); }, &target, "k", interval, repeat, delay);
    // The loop counts in the captured variable itself, so the callback records the number of the
    // frame being updated.
    for (frame = 1; frame <= frameCount; ++frame) {
        scheduler.update(kTick);
    }
    return fired;
}

// `repeat` counts the calls after the first: 0 means a single call, 1 means two, and -1 goes on
// without end.
struct TimingCase {
    const char* name;
    float interval;
    int repeat;
    float delay;
    int frameCount;
    std::vector<int> frames;
};

TEST(SchedulerTest, IntervalsDelaysAndRepeatsHoldToTheFrame) {
    // A call falls on the first frame that reaches its time: 3.9375 s is 236.25 frames, so it
    // fires on 237. A delay takes the place of the first interval: 0.25 s and then 0.5 s gives
    // frames 15 and 15 + 30 = 45. Rounding in the summed ticks must not shift a call by a frame.
    const TimingCase cases[] = {
        {"every frame", 0.0f, -1, 0.0f, 3, {1, 2, 3}},
        {"quarter second", 0.25f, -1, 0.0f, 46, {15, 30, 45}},
        {"long timing", 3.9375f, 0, 0.0f, 300, {237}},
        {"one second, twice", 1.0f, 1, 0.0f, 200, {60, 120}},
        {"once after a delay", 0.0f, 0, 0.25f, 40, {15}},
        {"delay then every frame", 0.0f, 2, 0.05f, 10, {3, 4, 5}},
        {"delay then interval", 0.5f, 1, 0.25f, 60, {15, 45}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        EXPECT_EQ(firingFrames(scheduler, c.interval, c.repeat, c.delay, c.frameCount), c.frames);
    }
}

TEST(SchedulerTest, IntervalCallbackGetsTheTimeSinceItsLastCall) {
    Scheduler scheduler;
    const int target = 0;
    std::vector<float> dts;
    // Without repeat and delay arguments the callback starts after one interval and keeps
    // repeating.
    scheduler.schedule([&](float dt) { dts.push_back(dt); }, &target, "k", 0.1f);
    scheduler.update(0.06f);
    scheduler.update(0.06f);  // 0.12: first call
    scheduler.update(0.06f);  // phase 0.08
    scheduler.update(0.06f);  // phase 0.14: second call
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_NEAR(dts[0], 0.12f, 1e-5f);
    EXPECT_NEAR(dts[1], 0.12f, 1e-5f);

    scheduler.setTimeScale(2.0f);
    // The overshoot is carried along: after the second call 0.04 is left, and 0.04 + 0.06 reaches
    // the 0.1 interval. The callback still gets the 0.06 since its last call, in scaled time.
    scheduler.update(0.03f);  // 0.06 scaled: phase 0.1
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_NEAR(dts[2], 0.06f, 1e-5f);
}

TEST(SchedulerTest, ChangesDuringAnUpdateTakeEffectSafely) {
    Scheduler scheduler;
    // Both hold 0, but their addresses differ, which makes them two targets.
    const int a = 0;
    const int b = 0;
    std::vector<std::string> calls;
    // "first" unschedules itself and "second", and schedules "third" (which waits for next frame).
    scheduler.schedule(
        [&](float) {
            calls.push_back("first");
            scheduler.unschedule(&a, "first");
            scheduler.unschedule(&b, "second");
            scheduler.schedule([&](float) { calls.push_back("third"); }, &a, "third");
        },
        &a, "first");
    scheduler.schedule([&](float) { calls.push_back("second"); }, &b, "second");
    scheduler.schedule([&](float) { calls.push_back("last"); }, &b, "last");

    scheduler.update(kTick);
    // An entry removed before its turn is skipped in the same frame, and one added during the
    // frame waits for the next.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    EXPECT_FALSE(scheduler.isScheduled(&a, "first"));
    EXPECT_TRUE(scheduler.isScheduled(&a, "third"));
    calls.clear();
    scheduler.update(kTick);
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "third"}));

    // Clearing everything from inside a callback stops the rest of the frame.
    calls.clear();
    // Reusing the key drops the old callback and puts the new one at the end of the order, so
    // "third" now runs ahead of it.
    scheduler.schedule(
        [&](float) {
            calls.push_back("clear");
            scheduler.unscheduleAll();
        },
        &b, "last");
    scheduler.update(kTick);
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "clear"}));
    calls.clear();
    scheduler.update(kTick);
    EXPECT_TRUE(calls.empty());
}

TEST(SchedulerTest, ReschedulingAKeyReplacesItAndRestartsItsTiming) {
    Scheduler scheduler;
    const int target = 0;
    std::vector<int> fired;
    scheduler.schedule([&](float) { fired.push_back(1); }, &target, "k", 0.25f);
    for (int i = 0; i < 10; ++i) {
        scheduler.update(kTick);
    }
    scheduler.schedule([&](float) { fired.push_back(2); }, &target, "k", 0.25f);
    // The first callback had 10 of its 15 ticks behind it and would fire on the fifth of these.
    // Silence through all 14 shows that the old timing is gone, and the next tick completes the
    // new quarter second.
    for (int i = 0; i < 14; ++i) {
        scheduler.update(kTick);
    }
    EXPECT_TRUE(fired.empty());
    scheduler.update(kTick);
    EXPECT_EQ(fired, (std::vector<int>{2}));

    // A once-callback that schedules itself again under its own key keeps going.
    int again = 0;
    // The function schedules itself by reference, so the variable must live as long as the
    // scheduler may call it. Each new entry waits for the next update, which gives one call per
    // update and not an endless loop within one.
    std::function<void(float)> once = [&](float) {
        ++again;
        scheduler.schedule(once, &target, "once", 0.0f, 0, 0.0f);
    };
    scheduler.schedule(once, &target, "once", 0.0f, 0, 0.0f);
    for (int i = 0; i < 3; ++i) {
        scheduler.update(kTick);
    }
    EXPECT_EQ(again, 3);
}

TEST(SchedulerTest, PausedTargetsNeitherRunNorAccumulate) {
    Scheduler scheduler;
    const int paused = 0;
    const int other = 0;
    int pausedCalls = 0;
    int otherCalls = 0;
    scheduler.schedule([&](float) { ++pausedCalls; }, &paused, "k", 0.25f);
    scheduler.schedule([&](float) { ++otherCalls; }, &other, "k", 0.25f);
    scheduler.pauseTarget(&paused);
    for (int i = 0; i < 15; ++i) {
        scheduler.update(kTick);
    }
    EXPECT_EQ(pausedCalls, 0);
    EXPECT_EQ(otherCalls, 1);
    scheduler.resumeTarget(&paused);
    // Had the paused 15 ticks counted, the callback would have fired early in this loop. It needs
    // a full 15 ticks after resuming.
    for (int i = 0; i < 14; ++i) {
        scheduler.update(kTick);
    }
    EXPECT_EQ(pausedCalls, 0);
    scheduler.update(kTick);
    EXPECT_EQ(pausedCalls, 1);

    // Both targets use the key "k", so the removal must go by target and leave the other entry
    // alone.
    scheduler.unscheduleAllForTarget(&paused);
    EXPECT_FALSE(scheduler.isScheduled(&paused, "k"));
    EXPECT_TRUE(scheduler.isScheduled(&other, "k"));
}

class NodeScheduleTest : public SceneTest {};

TEST_F(NodeScheduleTest, ScheduleOnceFiresAfterItsDelayAndIsGone) {
    RefPtr<Node> node = attached();
    int frame = 0;
    int firedOn = 0;
    float firedDt = 0.0f;
    node->scheduleOnce(
        [&](float dt) {
            firedOn = frame;
            firedDt = dt;
        },
        0.25f, "later");
    // Runs five frames past the expected call, so a second one would overwrite firedOn and fail
    // the check for 15.
    for (frame = 1; frame <= 20; ++frame) {
        director().mainLoop(kTick);
    }
    EXPECT_EQ(firedOn, 15);
    // The callback is given the whole delay it waited, not the length of the last tick.
    EXPECT_NEAR(firedDt, 0.25f, 1e-5f);
    EXPECT_FALSE(node->isScheduled("later"));
}

// Drawing callbacks run only when a frame is posed for drawing, with the scaled time summed over
// the updates, and go with their target's other callbacks.
TEST(SchedulerTest, DrawingCallbacksRunOnlyWhenPosedWithTheElapsedTime) {
    Scheduler scheduler;
    const int a = 0;
    const int b = 0;
    std::vector<double> posedAt;
    scheduler.scheduleDrawing([&](double elapsed) { posedAt.push_back(elapsed); }, &a, "pose");
    scheduler.scheduleDrawing([&](double) { posedAt.push_back(-1.0); }, &b, "pose");
    for (int i = 0; i < 60; ++i) {
        scheduler.update(kTick);
    }
    EXPECT_TRUE(posedAt.empty());
    EXPECT_NEAR(scheduler.getElapsed(), 1.0, 1e-6);
    scheduler.setTimeScale(2.0f);
    // At double speed this adds 0.5 to the 1.0 already summed, so the pose gets 1.5.
    scheduler.update(0.25f);
    scheduler.poseForDrawing();
    ASSERT_EQ(posedAt.size(), 2u);
    EXPECT_NEAR(posedAt[0], 1.5, 1e-6);
    // Scheduling a key again replaces it; the target's cleanup removes it.
    scheduler.scheduleDrawing([&](double) { posedAt.push_back(2.0); }, &a, "pose");
    scheduler.unscheduleAllForTarget(&b);
    posedAt.clear();
    scheduler.poseForDrawing();
    EXPECT_EQ(posedAt, (std::vector<double>{2.0}));
    // One that removes itself while posing ends with that pose.
    scheduler.scheduleDrawing(
        [&](double) {
            posedAt.push_back(3.0);
            scheduler.unscheduleAllForTarget(&b);
        },
        &b, "pose");
    posedAt.clear();
    scheduler.poseForDrawing();
    scheduler.poseForDrawing();
    // The first pose runs both callbacks and gives 2.0 and 3.0, the second only the one for `a`,
    // since the other removed itself while running.
    EXPECT_EQ(posedAt, (std::vector<double>{2.0, 3.0, 2.0}));
}

}  // namespace
}  // namespace qm::test
