/*
 * Tracks the state of an audio service without making a sound. Commands only change a few flags,
 * the volumes and the last effect id, which the getters read back; music counts as paused only
 * while it also counts as playing.
 */
#include "engine/audio/SilentAudioEngine.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

float unitVolume(float volume) {
    // NaN is handled first because std::clamp would hand it back unchanged.
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

void SilentAudioEngine::preloadEffect(const std::string&) {}

unsigned SilentAudioEngine::playEffect(const std::string& path, bool, float, float, float) {
    if (path.empty()) {
        return 0;
    }
    return ++lastEffectId_;
}

void SilentAudioEngine::stopAllEffects() {
    effectsPaused_ = false;
}
void SilentAudioEngine::pauseAllEffects() {
    effectsPaused_ = true;
}
void SilentAudioEngine::resumeAllEffects() {
    effectsPaused_ = false;
}
void SilentAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = unitVolume(volume);
}

void SilentAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (path.empty()) {
        SilentAudioEngine::stopBackgroundMusic(false);
        return;
    }
    loadedMusic_ = path;
    musicPlaying_ = true;
    musicPaused_ = false;
    musicLoop_ = loop;
}

void SilentAudioEngine::stopBackgroundMusic(bool releaseData) {
    // Without releaseData the path stays loaded although nothing plays.
    musicPlaying_ = false;
    musicPaused_ = false;
    if (releaseData) {
        loadedMusic_.clear();
    }
}

void SilentAudioEngine::pauseBackgroundMusic() {
    // Ignored when no music plays, which keeps a later playing state from starting out paused.
    if (musicPlaying_) {
        musicPaused_ = true;
    }
}

void SilentAudioEngine::resumeBackgroundMusic() {
    // Lifts a pause only; stopped music stays stopped.
    musicPaused_ = false;
}

void SilentAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = unitVolume(volume);
}

// Qualified calls: a subclass sees end() as one command, not as the stops it implies.
void SilentAudioEngine::end() {
    SilentAudioEngine::stopAllEffects();
    SilentAudioEngine::stopBackgroundMusic(true);
}

}  // namespace qm
