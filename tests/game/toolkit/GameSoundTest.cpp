/*
 * Checks which calls GameSound makes on the audio engine, using an engine that records them. The
 * launched harness provides that engine, while the sound and music switches sit in the shared user
 * profile, which GameSound follows when it plays or fades. A fade takes two parts: fnBGMVolume
 * sets the target, and repeated fnVolumeTick calls move the volume towards it. The tests compare
 * the recorded calls with the expected ones, so calls made while preparing a case have to be
 * cleared first.
 */
#include "game/toolkit/GameSound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "game/player/GameUserData.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::AudioCall;
using qm::AudioOp;
using qm::test::GameHarness;

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_.launch();
        // Whatever the launch played is dropped, so that the call counts in the tests start from
        // zero.
        audio().clearCalls();
    }

    qm::RecordingAudioEngine& audio() { return harness_.audio(); }
    static GameSound& sound() { return *GameSound::getShareGameSound(); }
    static GameUserData& profile() { return *GameUserData::getShareGameUserData(); }
    std::vector<AudioCall> calls(AudioOp op) { return audio().callsOf(op); }

    GameHarness harness_;
};

// The volume is set for all effects before the play call, and the number goes through unscaled:
// 120 arrives as 120.0. The play call itself keeps a volume of 1, and .ogg is added to the name
// here, so callers pass it without an extension.
TEST_F(GameSoundTest, AnEffectPlaysOnceByItsOggFileAtTheVolumeNumberGiven) {
    struct Case {
        const char* name;
        int volume;
    };
    const Case cases[] = {{"sound/touch2", 100}, {"sound/touch3", 120}, {"sound/create2", 7}};
    for (const Case& c : cases) {
        audio().clearCalls();
        sound().fnPlaySoundEffect(c.name, c.volume);
        const auto& all = audio().calls();
        ASSERT_EQ(all.size(), 2u) << c.name;
        EXPECT_EQ(all[0].op, AudioOp::SetEffectsVolume);
        EXPECT_EQ(all[0].volume, static_cast<float>(c.volume));
        EXPECT_EQ(all[1].op, AudioOp::PlayEffect);
        EXPECT_EQ(all[1].path, std::string(c.name) + ".ogg");
        EXPECT_FALSE(all[1].loop);
        EXPECT_EQ(all[1].pitch, 1.0f);
        EXPECT_EQ(all[1].pan, 0.0f);
        EXPECT_EQ(all[1].volume, 1.0f);
    }
}

// The two switches work independently: sound off stops the effect before any engine call, volume
// included, while the music still starts and loops.
TEST_F(GameSoundTest, SoundOffSilencesEffectsButNotTheMusic) {
    profile().setSound(false);
    sound().fnPlaySoundEffect("sound/merge", 100);
    EXPECT_TRUE(audio().calls().empty());
    sound().fnBGMPlay();
    ASSERT_EQ(calls(AudioOp::PlayBackgroundMusic).size(), 1u);
    EXPECT_EQ(calls(AudioOp::PlayBackgroundMusic)[0].path, "sound/BGM.ogg");
    EXPECT_TRUE(calls(AudioOp::PlayBackgroundMusic)[0].loop);
}

TEST_F(GameSoundTest, MusicOffKeepsTheMusicFromStartingAndFading) {
    profile().setBGM(false);
    sound().fnBGMPlay();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // Music started before it was switched off does not fade either.
    profile().setBGM(true);
    sound().fnBGMPlay();
    profile().setBGM(false);
    sound().fnBGMVolume(0.5f);
    // The tick would lower the volume by a step if the switch were on. Switching music off makes
    // no engine call of its own here; it just holds back the fade.
    sound().fnVolumeTick(0.016f);
    EXPECT_TRUE(calls(AudioOp::SetBackgroundMusicVolume).empty());
    sound().fnPlaySoundEffect("sound/merge", 100);
    EXPECT_EQ(calls(AudioOp::PlayEffect).size(), 1u);
}

TEST_F(GameSoundTest, PlayingTheMusicAgainDoesNotRestartIt) {
    sound().fnBGMPlay();
    sound().fnBGMPlay();
    EXPECT_EQ(calls(AudioOp::PlayBackgroundMusic).size(), 1u);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    sound().fnBGMStop();
    ASSERT_EQ(calls(AudioOp::StopBackgroundMusic).size(), 1u);
    // Stopping also releases the music data, so the play call that follows is a full new start and
    // is counted as the second one.
    EXPECT_TRUE(calls(AudioOp::StopBackgroundMusic)[0].releaseData);
    sound().fnBGMPlay();
    EXPECT_EQ(calls(AudioOp::PlayBackgroundMusic).size(), 2u);
}

TEST_F(GameSoundTest, PauseAndResumeHoldTheMusicAndEffectsWhereTheyWere) {
    sound().fnBGMPlay();
    sound().fnPauseSoundEffect();
    EXPECT_TRUE(audio().isBackgroundMusicPaused());
    EXPECT_TRUE(audio().areEffectsPaused());
    sound().fnResumeSoundEffect();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(audio().areEffectsPaused());
    // Still one play call: resuming continues the paused track and does not start it over.
    EXPECT_EQ(calls(AudioOp::PlayBackgroundMusic).size(), 1u);
}

TEST_F(GameSoundTest, AFadeStepsByAHundredthAndStopsExactlyAtTheTarget) {
    struct Case {
        float start;
        float target;
        std::vector<float> steps;
    };
    const Case cases[] = {
        {1.0f, 0.95f, {0.99f, 0.98f, 0.97f, 0.96f, 0.95f}},
        {0.5f, 0.525f, {0.51f, 0.52f, 0.525f}},
        {0.3f, 0.3f, {0.3f}},
        {0.985f, 1.5f, {0.995f, 1.0f}},
        {0.015f, -1.0f, {0.005f, 0.0f}},
    };
    sound().fnBGMPlay();
    for (const Case& c : cases) {
        audio().setBackgroundMusicVolume(c.start);
        // Setting the start volume is recorded as well, so the records are cleared after it.
        audio().clearCalls();
        sound().fnBGMVolume(c.target);
        // The longest fade needs five ticks. The surplus ones must add no call, which shows that
        // the fade ends at its target.
        for (int i = 0; i < 20; ++i) {
            sound().fnVolumeTick(0.016f);
        }
        const auto set = calls(AudioOp::SetBackgroundMusicVolume);
        ASSERT_EQ(set.size(), c.steps.size()) << c.start << " -> " << c.target;
        // Steps on the way are compared loosely because repeated float additions drift, but the
        // last one has to match the target exactly.
        for (std::size_t i = 0; i + 1 < set.size(); ++i) {
            EXPECT_NEAR(set[i].volume, c.steps[i], 1e-5f);
        }
        EXPECT_EQ(set.back().volume, c.steps.back());
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.steps.back());
    }
}

// The target set before the music starts is kept, and the tick without music neither uses it up
// nor changes the volume. Once music plays, the volume goes from 1 to 0.99 and 0.98, so the third
// tick finds nothing to do.
TEST_F(GameSoundTest, AFadeWaitsWhileNoMusicPlays) {
    sound().fnBGMVolume(0.98f);
    sound().fnVolumeTick(0.016f);
    EXPECT_TRUE(calls(AudioOp::SetBackgroundMusicVolume).empty());
    sound().fnBGMPlay();
    sound().fnVolumeTick(0.016f);
    sound().fnVolumeTick(0.016f);
    sound().fnVolumeTick(0.016f);
    EXPECT_EQ(calls(AudioOp::SetBackgroundMusicVolume).size(), 2u);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.98f);
}

// The engine belongs to the harness and not to GameSound, so its records can still be read after
// the destruction.
TEST_F(GameSoundTest, DestructionEndsTheAudioService) {
    sound().fnBGMPlay();
    GameSound::destroyShareGameSound();
    EXPECT_EQ(calls(AudioOp::End).size(), 1u);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

}  // namespace
