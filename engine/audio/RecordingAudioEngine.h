#pragma once

#include <string>
#include <vector>

#include "engine/audio/SilentAudioEngine.h"

namespace qm {

enum class AudioOp {
    PreloadEffect,
    PlayEffect,
    StopAllEffects,
    PauseAllEffects,
    ResumeAllEffects,
    SetEffectsVolume,
    PlayBackgroundMusic,
    StopBackgroundMusic,
    PauseBackgroundMusic,
    ResumeBackgroundMusic,
    SetBackgroundMusicVolume,
    End,
};

// One call to the audio service with the arguments as they were passed. volume is the gain of an
// effect or the volume given to a volume setter.
struct AudioCall {
    AudioOp op;
    std::string path{};
    float volume = 0.0f;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    bool releaseData = false;
};

// The silent engine that also records every command it is given (queries are not recorded).
class RecordingAudioEngine : public SilentAudioEngine {
public:
    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;

    void end() override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<AudioCall> callsOf(AudioOp op) const;
    void clearCalls() { calls_.clear(); }

private:
    void record(AudioCall call) { calls_.push_back(std::move(call)); }

    std::vector<AudioCall> calls_;
};

}  // namespace qm
