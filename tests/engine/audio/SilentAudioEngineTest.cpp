/*
 * Checks the audio engines that make no sound but keep the state callers can ask for. The silent
 * engine tracks music, volumes and effect ids; the recording one also logs the commands it gets
 * with their arguments. The last test covers AudioEngine::shared(), which serves a silent engine
 * until install() is given another, and does so again after install(nullptr).
 */
#include "engine/audio/SilentAudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/audio/RecordingAudioEngine.h"

namespace qm {
namespace {

struct MusicStep {
    const char* name;
    std::function<void(SilentAudioEngine&)> act;
    bool playing;
    bool paused;
    // The path that is still held, which is separate from playing: a plain stop keeps it, and
    // releasing the data or ending the engine empties it.
    const char* loaded;
};

TEST(SilentAudioEngine, MusicStateFollowsPlayPauseResumeAndStop) {
    // The steps share one engine and build on each other, so their order matters: "resume after
    // stop" means something only because music was playing and then stopped with its data kept.
    // Pause and resume act only on music in the matching state, so resume cannot restart stopped
    // music.
    const MusicStep steps[] = {
        {"pause with nothing playing", [](auto& a) { a.pauseBackgroundMusic(); }, false, false, ""},
        {"resume with nothing playing", [](auto& a) { a.resumeBackgroundMusic(); }, false, false, ""},
        {"play", [](auto& a) { a.playBackgroundMusic("sound/BGM.ogg", true); }, true, false, "sound/BGM.ogg"},
        {"pause", [](auto& a) { a.pauseBackgroundMusic(); }, false, true, "sound/BGM.ogg"},
        {"pause again", [](auto& a) { a.pauseBackgroundMusic(); }, false, true, "sound/BGM.ogg"},
        {"resume", [](auto& a) { a.resumeBackgroundMusic(); }, true, false, "sound/BGM.ogg"},
        {"stop keeping data", [](auto& a) { a.stopBackgroundMusic(false); }, false, false, "sound/BGM.ogg"},
        {"resume after stop", [](auto& a) { a.resumeBackgroundMusic(); }, false, false, "sound/BGM.ogg"},
        {"play other", [](auto& a) { a.playBackgroundMusic("sound/other.ogg", false); }, true, false,
         "sound/other.ogg"},
        {"pause then play",
         [](auto& a) {
             a.pauseBackgroundMusic();
             // Playing while paused starts afresh and clears the paused state.
             a.playBackgroundMusic("sound/BGM.ogg", true);
         },
         true, false, "sound/BGM.ogg"},
        {"pause then stop releasing",
         [](auto& a) {
             // Stopping from the paused state must clear the pause too, not just the playing flag.
             a.pauseBackgroundMusic();
             a.stopBackgroundMusic(true);
         },
         false, false, ""},
        {"play then empty path",
         [](auto& a) {
             a.playBackgroundMusic("sound/BGM.ogg", true);
             // An empty path stops the current music but keeps the earlier path loaded.
             a.playBackgroundMusic("", true);
         },
         false, false, "sound/BGM.ogg"},
        {"play then end",
         [](auto& a) {
             a.playBackgroundMusic("sound/BGM.ogg", true);
             // end() releases the music with no flag to ask for it, unlike stopBackgroundMusic.
             a.end();
         },
         false, false, ""},
    };
    SilentAudioEngine audio;
    for (const auto& s : steps) {
        s.act(audio);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), s.playing) << s.name;
        EXPECT_EQ(audio.isBackgroundMusicPaused(), s.paused) << s.name;
        EXPECT_EQ(audio.loadedMusic(), s.loaded) << s.name;
    }
}

TEST(SilentAudioEngine, MusicRemembersItsLoopFlag) {
    SilentAudioEngine audio;
    audio.playBackgroundMusic("sound/BGM.ogg", true);
    EXPECT_TRUE(audio.isBackgroundMusicLooping());
    // The same path played again takes the new loop flag instead of being ignored as already
    // playing.
    audio.playBackgroundMusic("sound/BGM.ogg", false);
    EXPECT_FALSE(audio.isBackgroundMusicLooping());
}

TEST(SilentAudioEngine, VolumesAreKeptWithinZeroToOne) {
    // Values above 1 become 1 rather than being read as percentages, so 7 and 120 both mean full
    // volume. NaN compares false with everything, so a plain pair of range checks would let it
    // through; the expected result is 0.
    const struct {
        float given;
        float kept;
    } cases[] = {
        {0.5f, 0.5f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {7.0f, 1.0f},
        {120.0f, 1.0f},
        {-1.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
    };
    SilentAudioEngine audio;
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    for (const auto& c : cases) {
        audio.setEffectsVolume(c.given);
        audio.setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.kept) << c.given;
    }
}

TEST(SilentAudioEngine, EffectsGetIncreasingIdsAndPauseTogether) {
    SilentAudioEngine audio;
    // Zero means that no effect has been played, so it is not a valid id.
    EXPECT_EQ(audio.lastEffectId(), 0u);
    // After the path come the loop flag, pitch, pan and volume.
    const unsigned first = audio.playEffect("sound/merge.ogg", false, 1.0f, 0.0f, 1.0f);
    // An empty path plays nothing and reports that with id 0.
    EXPECT_EQ(audio.playEffect("", false, 1.0f, 0.0f, 1.0f), 0u);
    const unsigned second = audio.playEffect("sound/merge.ogg", true, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, first);
    EXPECT_EQ(audio.lastEffectId(), second);

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.areEffectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.areEffectsPaused());
    audio.pauseAllEffects();
    // Stopping also lifts the pause, so effects played later do not start out paused.
    audio.stopAllEffects();
    EXPECT_FALSE(audio.areEffectsPaused());

    audio.setEffectsVolume(0.25f);
    audio.pauseAllEffects();
    // end() clears the pause but keeps the volume, and ids go on rising past the earlier ones, so
    // an old id cannot come to mean a new effect.
    audio.end();
    EXPECT_FALSE(audio.areEffectsPaused());
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.25f);
    EXPECT_GT(audio.playEffect("sound/bin.ogg", false, 1.0f, 0.0f, 1.0f), second);
}

TEST(RecordingAudioEngine, RecordsEveryCommandWithItsArgumentsAndKeepsState) {
    RecordingAudioEngine audio;
    audio.preloadEffect("sound/merge.ogg");
    // Out of range on purpose: the log keeps the 100 as given, while the engine's state is limited
    // to 1.
    audio.setEffectsVolume(100.0f);
    const unsigned id = audio.playEffect("sound/merge.ogg", false, 1.5f, -0.5f, 0.75f);
    audio.playBackgroundMusic("sound/BGM.ogg", true);
    audio.pauseAllEffects();
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
    audio.setBackgroundMusicVolume(0.3f);
    audio.stopAllEffects();
    audio.stopBackgroundMusic(true);
    audio.end();

    EXPECT_GT(id, 0u);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio.loadedMusic(), "");

    // One row for each command above, in call order. Arguments that a command does not have stay
    // at zero, false or empty, so a stray value in the log fails too.
    const struct {
        AudioOp op;
        const char* path;
        float volume;
        bool loop;
    } expected[] = {
        {AudioOp::PreloadEffect, "sound/merge.ogg", 0.0f, false},
        {AudioOp::SetEffectsVolume, "", 100.0f, false},
        {AudioOp::PlayEffect, "sound/merge.ogg", 0.75f, false},
        {AudioOp::PlayBackgroundMusic, "sound/BGM.ogg", 0.0f, true},
        {AudioOp::PauseAllEffects, "", 0.0f, false},
        {AudioOp::PauseBackgroundMusic, "", 0.0f, false},
        {AudioOp::ResumeBackgroundMusic, "", 0.0f, false},
        {AudioOp::ResumeAllEffects, "", 0.0f, false},
        {AudioOp::SetBackgroundMusicVolume, "", 0.3f, false},
        {AudioOp::StopAllEffects, "", 0.0f, false},
        {AudioOp::StopBackgroundMusic, "", 0.0f, false},
        {AudioOp::End, "", 0.0f, false},
    };
    // Stops the test on a mismatch, since the loop and the fixed indexes below would otherwise
    // read past the end of the log.
    ASSERT_EQ(audio.calls().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const AudioCall& c = audio.calls()[i];
        EXPECT_EQ(c.op, expected[i].op) << i;
        EXPECT_EQ(c.path, expected[i].path) << i;
        EXPECT_FLOAT_EQ(c.volume, expected[i].volume) << i;
        EXPECT_EQ(c.loop, expected[i].loop) << i;
    }
    // Pitch, pan and releaseData are not in the table, so they are checked by position: entry 2 is
    // the effect and entry 10 the music stop.
    EXPECT_FLOAT_EQ(audio.calls()[2].pitch, 1.5f);
    EXPECT_FLOAT_EQ(audio.calls()[2].pan, -0.5f);
    EXPECT_TRUE(audio.calls()[10].releaseData);

    ASSERT_EQ(audio.callsOf(AudioOp::PlayEffect).size(), 1u);
    audio.clearCalls();
    EXPECT_TRUE(audio.calls().empty());
}

TEST(AudioEngine, SharedIsSilentUntilABackendIsInstalled) {
    // Starts from a known state, because the shared engine outlives single tests.
    AudioEngine::install(nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(&AudioEngine::shared()), nullptr);
    // The cast above would also succeed for a class derived from the silent engine, so this one
    // rules out the recording engine.
    EXPECT_EQ(dynamic_cast<RecordingAudioEngine*>(&AudioEngine::shared()), nullptr);

    auto owned = std::make_unique<RecordingAudioEngine>();
    // Taken before the move, which leaves owned empty. Ownership then lies with AudioEngine, so
    // the pointer is used only until the next install.
    RecordingAudioEngine* recording = owned.get();
    AudioEngine::install(std::move(owned));
    EXPECT_EQ(&AudioEngine::shared(), recording);
    AudioEngine::shared().playBackgroundMusic("sound/BGM.ogg", true);
    EXPECT_EQ(recording->callsOf(AudioOp::PlayBackgroundMusic).size(), 1u);

    // Puts the silent engine back for later tests, and the music started on the recording engine
    // must not show up as playing on it.
    AudioEngine::install(nullptr);
    auto* silent = dynamic_cast<SilentAudioEngine*>(&AudioEngine::shared());
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(dynamic_cast<RecordingAudioEngine*>(silent), nullptr);
    EXPECT_FALSE(silent->isBackgroundMusicPlaying());
}

}  // namespace
}  // namespace qm
