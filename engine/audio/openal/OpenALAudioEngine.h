#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace qm {

// The audio service on OpenAL (the browser's Web Audio behind it): the pack's Ogg Vorbis files are
// decoded whole with stb_vorbis into buffers kept by path; effects play on a fixed pool of sources
// (a new effect takes the oldest when all sound), the music on a source of its own. Paths are asset
// names resolved through FileUtils. Volumes are 0 to 1 (outside values clamped); an effect sounds
// at the effect volume times its gain. A file that is missing or cannot be decoded logs one line,
// once per path, and plays nothing. Without an audio device the service logs that and stays
// silent; after end() every call does nothing.
class OpenALAudioEngine : public AudioEngine {
public:
    static constexpr int kEffectSources = 16;

    OpenALAudioEngine();
    ~OpenALAudioEngine() override;
    OpenALAudioEngine(const OpenALAudioEngine&) = delete;
    OpenALAudioEngine& operator=(const OpenALAudioEngine&) = delete;

    bool isOpen() const { return context_ != nullptr; }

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

private:
    struct Voice {
        unsigned source = 0;
        unsigned id = 0;
        float gain = 1.0f;
    };

    // The decoded buffer, or 0 (logged once) when the file is missing or undecodable.
    unsigned bufferFor(const std::string& path);
    Voice& freeVoice();

    void* device_ = nullptr;
    void* context_ = nullptr;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::map<std::string, unsigned> buffers_;
    std::set<std::string> failed_;
    std::vector<Voice> voices_;
    unsigned musicSource_ = 0;
    std::string musicPath_;
    unsigned lastEffectId_ = 0;
};

}  // namespace qm
