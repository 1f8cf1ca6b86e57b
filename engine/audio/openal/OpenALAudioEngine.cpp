/*
 * Plays effects and music through OpenAL by turning a path into a decoded buffer and attaching
 * that buffer to a source. bufferFor is the step shared by preloading, effects and music: it
 * answers from the cache, from the set of failed paths or from a fresh decode, with 0 for nothing
 * to play. Effects then take a voice from the pool, while music has its separate source. A null
 * context_ marks the closed state, in which voices_ is empty and the loops over effects do
 * nothing.
 */
#include "engine/audio/openal/OpenALAudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
// The implementation is in the stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace qm {
namespace {

// NaN is caught first because std::clamp would pass it through.
float unitVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

ALCdevice* deviceOf(void* device) {
    return static_cast<ALCdevice*>(device);
}

// stb_vorbis allocates its output with malloc, so it must go back through free, not delete.
struct SamplesFree {
    void operator()(short* samples) const { std::free(samples); }
};

bool isPlaying(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace

OpenALAudioEngine::OpenALAudioEngine() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        log("OpenALAudioEngine: no audio device; sound stays silent");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // The members are set after this check, so a failure leaves isOpen() false. The context goes
    // before the device, which cannot close while it still has one.
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        log("OpenALAudioEngine: cannot start the audio device; sound stays silent");
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return;
    }
    device_ = device;
    context_ = context;
    voices_.resize(kEffectSources);
    for (Voice& voice : voices_) {
        alGenSources(1, &voice.source);
        // Positions count from the listener, so the pan set in playEffect is a plain left or right
        // offset.
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    alGenSources(1, &musicSource_);
    alSourcei(musicSource_, AL_SOURCE_RELATIVE, AL_TRUE);
}

// The qualified name spells out that no override runs from a destructor. After an earlier end()
// this returns at once.
OpenALAudioEngine::~OpenALAudioEngine() {
    OpenALAudioEngine::end();
}

unsigned OpenALAudioEngine::bufferFor(const std::string& path) {
    if (!isOpen() || path.empty()) {
        return 0;
    }
    if (const auto cached = buffers_.find(path); cached != buffers_.end()) {
        return cached->second;
    }
    // Nothing removes a path from failed_, so a failed file is not read again during this object's
    // life.
    if (failed_.count(path) != 0) {
        return 0;
    }
    const auto bytes = FileUtils::shared().getDataFromFile(path);
    if (!bytes) {
        failed_.insert(path);
        log("OpenALAudioEngine: cannot play %s: no such file", path.c_str());
        return 0;
    }
    int channels = 0;
    int rate = 0;
    short* raw = nullptr;
    const int frames =
        stb_vorbis_decode_memory(bytes->data(), static_cast<int>(bytes->size()), &channels, &rate, &raw);
    // Takes ownership before the checks below, so the early return frees the samples too.
    const std::unique_ptr<short, SamplesFree> samples(raw);
    // frames counts samples per channel and is negative when decoding fails. More than two
    // channels are refused because the formats used below are mono and stereo.
    if (frames <= 0 || (channels != 1 && channels != 2)) {
        failed_.insert(path);
        log("OpenALAudioEngine: cannot play %s: not an Ogg Vorbis file", path.c_str());
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: one second of stereo at 44100 Hz is 44100 * 2 * 2 = 176400. OpenAL
    // copies the data, so the samples can be freed on return.
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.get(),
                 frames * channels * static_cast<int>(sizeof(short)), rate);
    buffers_.emplace(path, buffer);
    return buffer;
}

void OpenALAudioEngine::preloadEffect(const std::string& path) {
    bufferFor(path);
}

// A paused voice does not count as free, so a later resume can still find it; when no voice is
// free, the lowest id gives way, paused or not. voices_ must not be empty, which holds for
// playEffect because a nonzero buffer implies an open device.
OpenALAudioEngine::Voice& OpenALAudioEngine::freeVoice() {
    for (Voice& voice : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED || state == AL_INITIAL) {
            return voice;
        }
    }
    // Every source sounds: the one started longest ago gives way.
    Voice& oldest = *std::min_element(voices_.begin(), voices_.end(),
                                      [](const Voice& a, const Voice& b) { return a.id < b.id; });
    // OpenAL refuses to change the buffer of a playing or paused source, so it must stop before
    // reuse.
    alSourceStop(oldest.source);
    return oldest;
}

// Returns the new effect's id, or 0 when nothing plays.
unsigned OpenALAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                       float gain) {
    const ALuint buffer = bufferFor(path);
    if (buffer == 0) {
        return 0;
    }
    Voice& voice = freeVoice();
    // Ids grow with each start, which is what lets freeVoice find the oldest voice.
    voice.id = ++lastEffectId_;
    voice.gain = unitVolume(gain);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // OpenAL accepts only a positive pitch; anything else falls back to normal speed.
    alSourcef(voice.source, AL_PITCH, std::isfinite(pitch) && pitch > 0.0f ? pitch : 1.0f);
    alSource3f(voice.source, AL_POSITION, std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f, 0.0f,
               0.0f);
    alSourcef(voice.source, AL_GAIN, effectsVolume_ * voice.gain);
    alSourcePlay(voice.source);
    return voice.id;
}

// Paused voices stop as well, so resumeAllEffects does not bring them back.
void OpenALAudioEngine::stopAllEffects() {
    for (const Voice& voice : voices_) {
        alSourceStop(voice.source);
    }
}

void OpenALAudioEngine::pauseAllEffects() {
    for (const Voice& voice : voices_) {
        if (isPlaying(voice.source)) {
            alSourcePause(voice.source);
        }
    }
}

void OpenALAudioEngine::resumeAllEffects() {
    for (const Voice& voice : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        // Playing a source that is not paused would start it again from the beginning.
        if (state == AL_PAUSED) {
            alSourcePlay(voice.source);
        }
    }
}

// The product is rebuilt from the voice's own gain, so repeated changes do not add up: gain 0.5 at
// volume 0.5 sounds at 0.25, and at volume 1 returns to 0.5.
void OpenALAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = unitVolume(volume);
    for (const Voice& voice : voices_) {
        alSourcef(voice.source, AL_GAIN, effectsVolume_ * voice.gain);
    }
}

void OpenALAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!isOpen()) {
        return;
    }
    if (path.empty()) {
        stopBackgroundMusic(false);
        return;
    }
    const ALuint buffer = bufferFor(path);
    // The old music stops even when the new path cannot be played. The stop must also come before
    // the new buffer is attached.
    alSourceStop(musicSource_);
    if (buffer == 0) {
        return;
    }
    musicPath_ = path;
    alSourcei(musicSource_, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(musicSource_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(musicSource_, AL_GAIN, musicVolume_);
    alSourcePlay(musicSource_);
}

void OpenALAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!isOpen()) {
        return;
    }
    alSourceStop(musicSource_);
    if (releaseData && !musicPath_.empty()) {
        // Detaches the buffer first, because OpenAL does not delete one that is attached to a
        // source.
        alSourcei(musicSource_, AL_BUFFER, 0);
        if (const auto cached = buffers_.find(musicPath_); cached != buffers_.end()) {
            alDeleteBuffers(1, &cached->second);
            buffers_.erase(cached);
        }
        musicPath_.clear();
    }
}

void OpenALAudioEngine::pauseBackgroundMusic() {
    if (isOpen() && isPlaying(musicSource_)) {
        alSourcePause(musicSource_);
    }
}

void OpenALAudioEngine::resumeBackgroundMusic() {
    if (!isOpen()) {
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(musicSource_, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {
        alSourcePlay(musicSource_);
    }
}

bool OpenALAudioEngine::isBackgroundMusicPlaying() const {
    return isOpen() && isPlaying(musicSource_);
}

// The value is kept without a device too, and playBackgroundMusic applies it at each start.
void OpenALAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = unitVolume(volume);
    if (isOpen()) {
        alSourcef(musicSource_, AL_GAIN, musicVolume_);
    }
}

// Sources go before the buffers they hold, and the context is made non-current before it is
// destroyed, then the device closes. Nulling context_ turns later calls into no-ops.
void OpenALAudioEngine::end() {
    if (!isOpen()) {
        return;
    }
    for (const Voice& voice : voices_) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    voices_.clear();
    alSourceStop(musicSource_);
    alDeleteSources(1, &musicSource_);
    musicSource_ = 0;
    for (auto& [path, buffer] : buffers_) {
        alDeleteBuffers(1, &buffer);
    }
    buffers_.clear();
    musicPath_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(deviceOf(device_));
    context_ = nullptr;
    device_ = nullptr;
}

}  // namespace qm
