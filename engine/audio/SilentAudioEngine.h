#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"

namespace qm {

// Plays nothing, but keeps what a caller of the audio service can observe: volumes (clamped to 0 to
// 1), the loaded music and whether it plays or is paused, paused effects and increasing effect ids.
// Music never ends on its own.
class SilentAudioEngine : public AudioEngine {
public:
    void preloadEffect(const std::string& path) override;
    // Every effect with a path gets the next id, from 1; an empty path plays nothing (0).
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    // An empty path stops the music instead.
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // False while paused.
    bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void end() override;

    // The music last played and not released; "" when none.
    const std::string& loadedMusic() const { return loadedMusic_; }
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    bool isBackgroundMusicLooping() const { return musicPlaying_ && musicLoop_; }
    bool areEffectsPaused() const { return effectsPaused_; }
    // The id given to the latest effect; 0 before any.
    unsigned lastEffectId() const { return lastEffectId_; }

private:
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::string loadedMusic_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    bool effectsPaused_ = false;
    unsigned lastEffectId_ = 0;
};

}  // namespace qm
