#include "game/toolkit/GameSound.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "game/player/GameUserData.h"

namespace {

constexpr const char* kExtension = ".ogg";
constexpr const char* kMusic = "sound/BGM";
constexpr float kFadeStep = 0.01f;
// Steps of 0.01 do not add up exactly in floats; a gap this close to one step is one step.
constexpr float kFadeTolerance = 1e-5f;

// The holder is never destroyed: a process may exit with the game still running (a Java host that
// never destroys it), and the sound's end must not run after the audio service is gone.
std::unique_ptr<GameSound>& instance() {
    static auto* shared = new std::unique_ptr<GameSound>();
    return *shared;
}

qm::AudioEngine& audio() {
    return qm::AudioEngine::shared();
}

GameUserData* profile() {
    return GameUserData::getShareGameUserData();
}

}  // namespace

GameSound* GameSound::getShareGameSound() {
    if (!instance()) {
        instance() = std::make_unique<GameSound>();
    }
    return instance().get();
}

void GameSound::destroyShareGameSound() {
    instance().reset();
}

GameSound::~GameSound() {
    audio().end();
}

void GameSound::fnPlaySoundEffect(const std::string& name, int volume) {
    if (!profile()->getSound()) {
        return;
    }
    audio().setEffectsVolume(static_cast<float>(volume));
    audio().playEffect(name + kExtension, false, 1.0f, 0.0f, 1.0f);
}

void GameSound::fnBGMPlay() {
    // Calling again while music plays does nothing, so the track does not restart.
    if (profile()->getBGM() && !audio().isBackgroundMusicPlaying()) {
        audio().playBackgroundMusic(std::string(kMusic) + kExtension, true);
    }
}

void GameSound::fnBGMStop() {
    audio().stopBackgroundMusic(true);
}

// Holds the music as well as the effects; fnResumeSoundEffect resumes both.
void GameSound::fnPauseSoundEffect() {
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
}

void GameSound::fnResumeSoundEffect() {
    audio().resumeBackgroundMusic();
    audio().resumeAllEffects();
}

void GameSound::fnBGMVolume(float volume) {
    // The engine holds music volumes of 0 to 1; a target outside could never be reached.
    targetVolume_ = std::clamp(volume, 0.0f, 1.0f);
    fading_ = true;
}

void GameSound::fnVolumeTick(float /*dt*/) {
    // A fade stays pending while the music is off or not playing, and goes on once it plays.
    if (!fading_ || !profile()->getBGM() || !audio().isBackgroundMusicPlaying()) {
        return;
    }
    const float current = audio().getBackgroundMusicVolume();
    const float gap = targetVolume_ - current;
    // From 0.50 towards 0.52 the first tick gives 0.51; the second is within one step and takes
    // the target itself, so the exact comparison below can end the fade.
    const float next =
        std::abs(gap) <= kFadeStep + kFadeTolerance ? targetVolume_ : current + std::copysign(kFadeStep, gap);
    audio().setBackgroundMusicVolume(next);
    fading_ = next != targetVolume_;
}
