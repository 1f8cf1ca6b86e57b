// The SDL_mixer backend on SDL's "dummy" audio driver: it mixes into nothing, so these tests run on
// machines without a sound card.
#include "engine/audio/mixer/MixerAudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace qm {
namespace {

// Drives MixerAudioEngine through its public calls and checks effect caching, refused files, music
// state, volume limits and shutdown. The fixture gives each case an engine of its own, built after
// the shared engine state is reset. Log history acts as a second result beside the return values:
// cases that should succeed expect it empty, and refusals are counted by the number of history
// lines that contain the path.
int logLinesNaming(const std::string& text) {
    int count = 0;
    for (const std::string& line : Log::history()) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Tests reach the engine through a pointer so that TearDown can choose the moment of its
// destruction.
class MixerAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        resetEngine();
        FileUtils::shared().setAssetRoot(QM_ASSET_DIR);
        // Swallows the log output of the refusals provoked here. The history is still recorded,
        // and the tests read their results from it.
        Log::setSink([](std::string_view) {});
        audio_ = std::make_unique<MixerAudioEngine>();
        if (!audio_->isOpen()) {
            GTEST_SKIP() << "SDL's dummy audio driver is not available here";
        }
    }

    void TearDown() override {
        // The engine goes before the shared state is reset. The pointer may hold an engine already
        // ended by the test, or one that never opened when SetUp skipped.
        audio_.reset();
        resetEngine();
        Log::resetSink();
    }

    std::unique_ptr<MixerAudioEngine> audio_;
};

TEST_F(MixerAudioEngineTest, PlaysAGeneratedEffectDecodingItOnce) {
    const unsigned first = audio_->playEffect("sound/merge.ogg", false, 1.0f, 0.0f, 1.0f);
    const unsigned second = audio_->playEffect("sound/merge.ogg", false, 1.0f, -0.5f, 0.5f);
    EXPECT_NE(first, 0u);
    // Ids grow from one play to the next, and 0 is kept for a refusal, so two plays of one file
    // stay distinguishable.
    EXPECT_GT(second, first);
    // Different pan and gain values must not create a second cache entry; the path alone decides.
    EXPECT_EQ(audio_->cachedEffectCount(), 1u);
    audio_->preloadEffect("sound/money.ogg");
    EXPECT_EQ(audio_->cachedEffectCount(), 2u);
    EXPECT_NE(audio_->playEffect("sound/money.ogg", true, 1.0f, 0.0f, 1.0f), 0u);
    audio_->pauseAllEffects();
    audio_->resumeAllEffects();
    audio_->stopAllEffects();
    EXPECT_TRUE(Log::history().empty()) << Log::history().front();
}

TEST_F(MixerAudioEngineTest, RefusesFilesItCannotPlayWithOneLogLineEach) {
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"sound/no_such_sound.ogg", "missing"},
        {"data/petdata.csv", "not audio"},
        {"", "no path"},
    };
    // Each case makes three attempts, one preload and two plays. A bad path must log once over all
    // three and an empty path not at all, so the expected history size is 1, 1 and 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Log::clearHistory();
        audio_->preloadEffect(c.path);
        EXPECT_EQ(audio_->playEffect(c.path, false, 1.0f, 0.0f, 1.0f), 0u);
        EXPECT_EQ(audio_->playEffect(c.path, false, 1.0f, 0.0f, 1.0f), 0u);
        EXPECT_EQ(audio_->cachedEffectCount(), 0u);
        EXPECT_EQ(int(Log::history().size()), *c.path == '\0' ? 0 : 1);
        if (*c.path != '\0') {
            EXPECT_EQ(logLinesNaming(c.path), 1);
        }
    }
    Log::clearHistory();
    audio_->playBackgroundMusic("sound/no_such_music.ogg", true);
    audio_->playBackgroundMusic("sound/no_such_music.ogg", true);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(logLinesNaming("sound/no_such_music.ogg"), 1);
}

TEST_F(MixerAudioEngineTest, MusicPlaysPausesResumesAndStops) {
    audio_->playBackgroundMusic("sound/BGM.ogg", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->pauseBackgroundMusic();
    // Paused music counts as not playing, so this query alone can't tell a pause from a stop.
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    // The argument false keeps the loaded music, which the replay below relies on; the last stop
    // passes true.
    audio_->stopBackgroundMusic(false);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    // Kept data plays again; an empty path stops it.
    audio_->playBackgroundMusic("sound/BGM.ogg", true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->playBackgroundMusic("", true);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->playBackgroundMusic("sound/BGM.ogg", true);
    audio_->stopBackgroundMusic(true);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_TRUE(Log::history().empty()) << Log::history().front();
}

TEST_F(MixerAudioEngineTest, VolumesAreClampedToTheUnitRange) {
    struct Case {
        float given;
        float kept;
    };
    // NaN needs its own row because every ordered comparison with it is false, so a plain min/max
    // clamp could let it through. 0.25 is exact in binary, which makes the equality checks below
    // valid.
    const Case cases[] = {{100.0f, 1.0f},
                          {7.0f, 1.0f},
                          {0.25f, 0.25f},
                          {-3.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        audio_->setEffectsVolume(c.given);
        audio_->setBackgroundMusicVolume(c.given);
        EXPECT_EQ(audio_->getEffectsVolume(), c.kept) << c.given;
        EXPECT_EQ(audio_->getBackgroundMusicVolume(), c.kept) << c.given;
    }
}

TEST_F(MixerAudioEngineTest, EndReleasesEverythingAndLaterCallsDoNothing) {
    audio_->playEffect("sound/merge.ogg", false, 1.0f, 0.0f, 1.0f);
    audio_->playBackgroundMusic("sound/BGM.ogg", true);
    audio_->end();
    EXPECT_FALSE(audio_->isOpen());
    EXPECT_EQ(audio_->cachedEffectCount(), 0u);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    // After end() the calls must fall through quietly: the effect returns 0 and the music stays
    // off, although both files played a moment before.
    EXPECT_EQ(audio_->playEffect("sound/merge.ogg", false, 1.0f, 0.0f, 1.0f), 0u);
    audio_->playBackgroundMusic("sound/BGM.ogg", true);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    // A second service opens the device again after the first has ended.
    MixerAudioEngine again;
    EXPECT_TRUE(again.isOpen());
    EXPECT_NE(again.playEffect("sound/touch2.ogg", false, 1.0f, 0.0f, 1.0f), 0u);
}

}  // namespace
}  // namespace qm
