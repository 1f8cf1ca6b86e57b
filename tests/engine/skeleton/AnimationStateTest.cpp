/*
 * Plays the fixture's "action" and "once" animations on tracks and checks the pose and timing that
 * result. SetUp builds the chain of data, mix settings, skeleton and state anew for a test. A test
 * then sets or queues animations and calls play, which advances the state in small updates and
 * applies it to the skeleton once at the end. Bone values are therefore current only after an
 * apply, not after an update alone.
 */
#include "engine/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/base/Log.h"
#include "tests/engine/skeleton/SkeletonFixture.h"

namespace qm::test {
namespace {

constexpr float kEps = 1e-4f;

class AnimationStateTest : public SkeletonFixture {
protected:
    void SetUp() override {
        // The base SetUp has to run first, because read() works on what the fixture prepares. If
        // read() gives nothing, the ASSERT leaves SetUp and the test body is not run.
        SkeletonFixture::SetUp();
        data = read();
        ASSERT_TRUE(data);
        stateData = AnimationStateData::create(data.get());
        skeleton = std::make_unique<Skeleton>(data.get());
        state = std::make_unique<AnimationState>(stateData.get());
    }
    // Steps the state in frames of dt, then poses the skeleton.
    void play(float seconds, float dt = 0.05f) {
        // Half a step of slack keeps float rounding from adding or losing a frame: 0.25 s in steps
        // of 0.05 makes 5 updates. With 0 seconds no update runs, and the state is only applied at
        // time 0.
        for (float t = 0; t + dt / 2 < seconds; t += dt) {
            state->update(dt);
        }
        state->apply(*skeleton);
    }
    const BonePose& bone(const char* name) { return *skeleton->findBone(name); }

    // Members are destroyed in reverse order, so state and skeleton go before the stateData and
    // data they were built from. Keep this order.
    RefPtr<SkeletonData> data;
    RefPtr<AnimationStateData> stateData;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
};

TEST_F(AnimationStateTest, KeysInterpolateFromTheSetupPoseAndHoldAfterTheLastKey) {
    struct Case {
        float time;
        float rootX, rootY;  // translate adds to (0, 0); its last key is at 0.5
        float bodyRotation;  // rotate adds to 90
        float headScaleX, headScaleY;
    };
    const Case cases[] = {
        {0.0f, 0, 0, 90, 1, 1},
        {0.25f, 5, 10, 112.5f, 1.25f, 1.5f},
        {0.5f, 10, 20, 135, 1.5f, 2},
        {0.75f, 10, 20, 157.5f, 1.75f, 2.5f},
    };
    for (const Case& c : cases) {
        // Starts the case from an empty track, so the time played is the entry's time from 0.
        state->clearTracks();
        ASSERT_NE(state->setAnimation(0, "action", false), nullptr);
        play(c.time);
        EXPECT_NEAR(bone("root").x, c.rootX, kEps) << c.time;
        EXPECT_NEAR(bone("root").y, c.rootY, kEps) << c.time;
        EXPECT_NEAR(bone("body").rotation, c.bodyRotation, kEps) << c.time;
        EXPECT_NEAR(bone("head").scaleX, c.headScaleX, kEps) << c.time;
        EXPECT_NEAR(bone("head").scaleY, c.headScaleY, kEps) << c.time;
    }
    // The pose reaches the world transforms: the root's move carries the head.
    EXPECT_NEAR(bone("head").world.tx, 20 + 20 * std::cos(157.5f * 3.14159265f / 180), 1e-3f);
}

TEST_F(AnimationStateTest, LoopingWrapsTheTrackTimeByTheDuration) {
    TrackEntry* entry = state->setAnimation(0, "action", true);
    ASSERT_NE(entry, nullptr);
    play(0.5f);
    EXPECT_FALSE(entry->isComplete());
    play(2.0f);  // 2.5 s in all
    EXPECT_NEAR(entry->getTrackTime(), 0.5f, kEps);
    // The track time wraps back to 0.5, yet the entry stays complete once a full pass has been
    // played.
    EXPECT_TRUE(entry->isComplete());
    EXPECT_NEAR(bone("body").rotation, 135.0f, 1e-3f);
    entry->setTrackTime(3.25f);
    EXPECT_NEAR(entry->getTrackTime(), 0.25f, kEps);
}

TEST_F(AnimationStateTest, NonLoopingTrackCompletesAndHoldsItsLastPose) {
    TrackEntry* entry = state->setAnimation(0, "once", false);
    ASSERT_NE(entry, nullptr);
    play(0.4f);
    EXPECT_FALSE(entry->isComplete());
    play(0.6f);
    EXPECT_TRUE(entry->isComplete());
    // One second has been played, but the time stops at the 0.5 s duration instead of running on.
    EXPECT_FLOAT_EQ(entry->getTrackTime(), 0.5f);
    EXPECT_NEAR(bone("body").rotation, 0.0f, kEps);  // 90 - 90, held
    EXPECT_EQ(state->getCurrent(0), entry);
}

TEST_F(AnimationStateTest, UnknownNameGivesNullAndKeepsTheCurrentAnimation) {
    TrackEntry* entry = state->setAnimation(0, "action", true);
    EXPECT_EQ(state->setAnimation(0, "dance", true), nullptr);
    EXPECT_TRUE(Log::contains("dance"));
    EXPECT_EQ(state->addAnimation(0, "dance", true), nullptr);
    // A negative track index is refused even with a known name, and reading a negative or unused
    // track gives null.
    EXPECT_EQ(state->setAnimation(-1, "action", true), nullptr);
    EXPECT_EQ(state->getCurrent(0), entry);
    EXPECT_EQ(state->getCurrent(5), nullptr);
    EXPECT_EQ(state->getCurrent(-1), nullptr);
}

TEST_F(AnimationStateTest, QueuedAnimationStartsAtTheEndWithTheLeftoverTime) {
    state->setAnimation(0, "once", false);
    TrackEntry* next = state->addAnimation(0, "action", true);
    ASSERT_NE(next, nullptr);
    play(0.4f, 0.2f);
    EXPECT_EQ(state->getCurrent(0)->getAnimation()->getName(), "once");
    play(0.2f, 0.2f);  // 0.6 s: 0.1 s past the end of "once"
    ASSERT_EQ(state->getCurrent(0), next);
    EXPECT_NEAR(next->getTrackTime(), 0.1f, kEps);

    // After a looping entry: at the end of the pass under way, or after a delay.
    state->setAnimation(1, "action", true);
    // Four steps of 0.3 reach 1.2 s, inside the second pass of the 1 s loop, so the queued entry
    // is due at 2.0 s.
    play(1.2f, 0.3f);
    TrackEntry* afterPass = state->addAnimation(1, "once", false);
    play(0.6f, 0.3f);  // 1.8 s: not yet at 2.0
    EXPECT_NE(state->getCurrent(1), afterPass);
    play(0.3f, 0.3f);  // 2.1 s
    EXPECT_EQ(state->getCurrent(1), afterPass);
    EXPECT_NEAR(afterPass->getTrackTime(), 0.1f, kEps);
}

TEST_F(AnimationStateTest, MixBlendsFromThePreviousAnimation) {
    ASSERT_TRUE(stateData->setMix("action", "once", 0.4f));
    EXPECT_FALSE(stateData->setMix("action", "jump", 0.4f));
    // A mix has a direction: setting "action" to "once" leaves the way back at 0.
    EXPECT_FLOAT_EQ(stateData->getMix("once", "action"), 0.0f);
    state->setAnimation(0, "action", true);
    play(0.5f, 0.25f);  // "action" at 0.5: body 135
    state->setAnimation(0, "once", false);
    // The outgoing animation keeps running during the mix: 153 degrees from "action" and 54 from
    // "once" average to 103.5.
    play(0.2f, 0.2f);                   // halfway through the mix
    const float from = 90 + 90 * 0.7f;  // "action" at 0.7
    const float to = 90 - 90 * 0.4f;    // "once" at 0.2
    EXPECT_NEAR(bone("body").rotation, (from + to) / 2, 1e-3f);
    play(0.2f, 0.2f);  // mix over
    EXPECT_NEAR(bone("body").rotation, 90 - 90 * 0.8f, 1e-3f);
    // The root's move belonged to "action" alone: it is back at the setup pose.
    EXPECT_NEAR(bone("root").x, 0.0f, kEps);
}

TEST_F(AnimationStateTest, HigherTracksApplyOverLowerOnes) {
    state->setAnimation(0, "action", true);
    state->setAnimation(1, "once", false);
    play(0.25f, 0.25f);
    EXPECT_NEAR(bone("body").rotation, 90 - 45, kEps);  // "once" wins the body
    EXPECT_NEAR(bone("root").x, 5, kEps);               // "action" still moves the root
    state->clearTrack(1);
    // A new apply without an update is enough to show the lower track again, still at 0.25 s.
    state->apply(*skeleton);
    EXPECT_NEAR(bone("body").rotation, 90 + 22.5f, kEps);
}

}  // namespace
}  // namespace qm::test
