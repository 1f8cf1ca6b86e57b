#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace qm {

// The audio service on SDL_mixer: effects are decoded once and kept by path, one music streams
// from its file. Paths are asset names resolved through FileUtils. Volumes are 0 to 1 (outside
// values are clamped, as the silent engine does); an effect sounds at the effect volume times its
// gain. A file that is missing or cannot be decoded logs one line, once per path, and plays
// nothing. When no audio device can be opened the service logs that and stays silent; after end()
// every call does nothing.
class MixerAudioEngine : public AudioEngine {
public:
    struct Options {
        int frequency = 44100;
        int chunkSize = 1024;  // sample frames per device buffer
        int channels = 16;     // effects that can sound at once
    };

    MixerAudioEngine();
    explicit MixerAudioEngine(Options options);
    ~MixerAudioEngine() override;
    MixerAudioEngine(const MixerAudioEngine&) = delete;
    MixerAudioEngine& operator=(const MixerAudioEngine&) = delete;

    // True while the audio device is open.
    bool isOpen() const { return open_; }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    // An empty path stops the music instead. The same path again restarts it from its start.
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // False while paused and after music that does not loop has ended.
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void end() override;

    // Decoded effects held in the cache (files that failed are not counted).
    std::size_t cachedEffectCount() const;

private:
    // The decoded effect, or null (logged once) when the file is missing or undecodable.
    Mix_Chunk* chunkFor(const std::string& path);
    void applyChannelVolume(int channel);
    void reportFailure(const std::string& path, const char* what, const char* reason);

    bool open_ = false;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> failed_;
    std::vector<float> channelGain_;
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    unsigned lastEffectId_ = 0;
};

}  // namespace qm
