#pragma once

#include <memory>
#include <string>

namespace qm {

// The simple audio service: effects by file path, one background music. Volumes are 0 to 1.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    static AudioEngine& shared();
    // Installs the backend the process uses (the silent one until then; null restores it).
    static void install(std::unique_ptr<AudioEngine> backend);

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an effect id, or 0 when nothing plays.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // releaseData: the music is also unloaded.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // Ends the service: everything stops and is released.
    virtual void end() = 0;
};

}  // namespace qm
