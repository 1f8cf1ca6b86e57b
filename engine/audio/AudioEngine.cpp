/*
 * Owns the process's one audio backend and makes a silent one on demand when none is set;
 * installing another destroys the old one, so references from shared() end there.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SilentAudioEngine.h"

namespace qm {
namespace {

std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> backend;
    return backend;
}

}  // namespace

AudioEngine& AudioEngine::shared() {
    auto& backend = installed();
    if (!backend) {
        backend = std::make_unique<SilentAudioEngine>();
    }
    return *backend;
}

void AudioEngine::install(std::unique_ptr<AudioEngine> backend) {
    installed() = std::move(backend);
}

}  // namespace qm
