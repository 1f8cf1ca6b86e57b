/*
 * Keeps a log of audio commands on top of the silent engine. Each command is first appended to one
 * list with its arguments, then passed to the silent base, so ids, volumes and music state still
 * answer as they do there. The list holds the calls in order until it is cleared, and clearing it
 * leaves the silent state as it was.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <algorithm>
#include <iterator>

namespace qm {

void RecordingAudioEngine::preloadEffect(const std::string& path) {
    record({.op = AudioOp::PreloadEffect, .path = path});
    SilentAudioEngine::preloadEffect(path);
}

unsigned RecordingAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                          float gain) {
    // Recorded before the base looks at the path, so a call with an empty path is listed too,
    // although it returns 0.
    record(
        {.op = AudioOp::PlayEffect, .path = path, .volume = gain, .loop = loop, .pitch = pitch, .pan = pan});
    return SilentAudioEngine::playEffect(path, loop, pitch, pan, gain);
}

void RecordingAudioEngine::stopAllEffects() {
    record({.op = AudioOp::StopAllEffects});
    SilentAudioEngine::stopAllEffects();
}

void RecordingAudioEngine::pauseAllEffects() {
    record({.op = AudioOp::PauseAllEffects});
    SilentAudioEngine::pauseAllEffects();
}

void RecordingAudioEngine::resumeAllEffects() {
    record({.op = AudioOp::ResumeAllEffects});
    SilentAudioEngine::resumeAllEffects();
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    // The raw value is kept: for 2.0 the list holds 2.0 while getEffectsVolume() returns the
    // clamped 1.0.
    record({.op = AudioOp::SetEffectsVolume, .volume = volume});
    SilentAudioEngine::setEffectsVolume(volume);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // An empty path is listed as this one command, because the base then stops the music through
    // its own method and not through the override here.
    record({.op = AudioOp::PlayBackgroundMusic, .path = path, .loop = loop});
    SilentAudioEngine::playBackgroundMusic(path, loop);
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    record({.op = AudioOp::StopBackgroundMusic, .releaseData = releaseData});
    SilentAudioEngine::stopBackgroundMusic(releaseData);
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record({.op = AudioOp::PauseBackgroundMusic});
    SilentAudioEngine::pauseBackgroundMusic();
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record({.op = AudioOp::ResumeBackgroundMusic});
    SilentAudioEngine::resumeBackgroundMusic();
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    record({.op = AudioOp::SetBackgroundMusicVolume, .volume = volume});
    SilentAudioEngine::setBackgroundMusicVolume(volume);
}

void RecordingAudioEngine::end() {
    record({.op = AudioOp::End});
    SilentAudioEngine::end();
}

std::vector<AudioCall> RecordingAudioEngine::callsOf(AudioOp op) const {
    std::vector<AudioCall> out;
    // Copies in call order, so the result stays valid after clearCalls().
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                 [op](const AudioCall& c) { return c.op == op; });
    return out;
}

}  // namespace qm
