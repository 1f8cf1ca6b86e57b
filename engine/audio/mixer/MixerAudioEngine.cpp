/*
 * Plays effects and one music track through SDL_mixer. The constructor opens the device and sets
 * open_, which guards the mixer calls until end() releases everything. Effects go through a cache
 * of decoded chunks keyed by path, then onto a free channel whose gain is remembered so that a
 * later change of the effects volume can be applied to it. Music is a single loaded track,
 * replaced when another path is played. Paths that could not be loaded are remembered and not
 * tried again.
 */
#include "engine/audio/mixer/MixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace qm {
namespace {

float unitVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

int mixerVolume(float unit) {
    // Scales 0 to 1 onto the mixer's integer range, whose maximum is 128: 0.25 becomes 32.
    return static_cast<int>(std::lround(unitVolume(unit) * float(MIX_MAX_VOLUME)));
}

// While the audio device is looked for, the sound libraries under SDL print their own complaints
// to stderr (eight lines without a sound card); the engine's one log line says what happened.
class QuietStandardError {
public:
    // Keeps a duplicate of the real stderr, then points its descriptor at /dev/null. Flushing
    // first sends text already buffered to the real stream. If the duplicate could not be made,
    // stderr is left alone, since it could not be restored.
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            // Flushed before the switch back, so text buffered during the quiet time goes to
            // /dev/null as well.
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

// Starts SDL's audio and opens the device; what went wrong is added to problems.
bool openMixer(int frequency, int chunkSize, std::vector<std::string>& problems) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problems.push_back(format("no audio (%s); sound stays silent", SDL_GetError()));
        return false;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        // Effects and music may still decode through the mixer's built-in decoders.
        problems.push_back(format("Ogg Vorbis support did not load (%s)", Mix_GetError()));
    }
    if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, chunkSize) != 0) {
        problems.push_back(format("cannot open the audio device (%s); sound stays silent", Mix_GetError()));
        // Undoes the two earlier steps in reverse order, so a failed open leaves no audio
        // subsystem reference behind.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

MixerAudioEngine::MixerAudioEngine() : MixerAudioEngine(Options{}) {}

MixerAudioEngine::MixerAudioEngine(Options options) {
    std::vector<std::string> problems;
    {
        // The guard's scope ends before the logging loop: problems are collected while stderr is
        // muted and logged once it is back.
        const QuietStandardError quiet;
        open_ = openMixer(options.frequency, options.chunkSize, problems);
    }
    for (const std::string& problem : problems) {
        log("MixerAudioEngine: %s", problem.c_str());
    }
    if (open_) {
        // At least one channel is requested, because 0 would free all channels and a negative
        // count only queries. The gains are sized by the count the mixer reports, so they match
        // the real channels.
        const int channels = Mix_AllocateChannels(std::max(1, options.channels));
        channelGain_.assign(static_cast<std::size_t>(std::max(0, channels)), 1.0f);
    }
}

MixerAudioEngine::~MixerAudioEngine() {
    // Does nothing if end() was already called, as open_ is false by then.
    MixerAudioEngine::end();
}

void MixerAudioEngine::reportFailure(const std::string& path, const char* what, const char* reason) {
    // insert() reports true only for a path not yet in the set, which gives one log line per path
    // and also marks it for the callers to skip.
    if (failed_.insert(path).second) {
        log("MixerAudioEngine: cannot play %s %s: %s", what, path.c_str(), reason);
    }
}

Mix_Chunk* MixerAudioEngine::chunkFor(const std::string& path) {
    if (!open_ || path.empty()) {
        return nullptr;
    }
    if (const auto cached = chunks_.find(path); cached != chunks_.end()) {
        return cached->second;
    }
    // A failed path is not looked up again, even if its file appears later.
    if (failed_.count(path) != 0) {
        return nullptr;
    }
    const std::string full = FileUtils::shared().fullPathForFilename(path);
    if (full.empty()) {
        reportFailure(path, "effect", "no such file");
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (chunk == nullptr) {
        reportFailure(path, "effect", Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

std::size_t MixerAudioEngine::cachedEffectCount() const {
    return chunks_.size();
}

void MixerAudioEngine::preloadEffect(const std::string& path) {
    chunkFor(path);
}

unsigned MixerAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                                      float gain) {
    // The mixer plays samples at their own rate: the pitch is not applied.
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) {
        return 0;
    }
    // Channel -1 asks for the first free one, and -1 loops repeat the effect until it is stopped.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelGain_.size()) {
        // Every channel is busy: this effect is dropped.
        return 0;
    }
    // Replaces the gain left by the channel's previous effect. With an effects volume of 0.5 and a
    // gain of 0.5 the channel gets 0.25, or 32 of 128.
    channelGain_[static_cast<std::size_t>(channel)] = unitVolume(gain);
    applyChannelVolume(channel);
    // pan -1 is fully left, 1 fully right; 0 leaves both sides at full level.
    const float side = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    // Only the side away from the pan is lowered: pan 0.5 gives left 128 and right 255.
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - side)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + side)));
    Mix_SetPanning(channel, left, right);
    return ++lastEffectId_;
}

void MixerAudioEngine::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixerVolume(effectsVolume_ * channelGain_[static_cast<std::size_t>(channel)]));
}

void MixerAudioEngine::stopAllEffects() {
    if (open_) {
        Mix_HaltChannel(-1);
    }
}

void MixerAudioEngine::pauseAllEffects() {
    if (open_) {
        Mix_Pause(-1);
    }
}

void MixerAudioEngine::resumeAllEffects() {
    if (open_) {
        Mix_Resume(-1);
    }
}

void MixerAudioEngine::setEffectsVolume(float volume) {
    // Stored even when the device is closed, so the getter still returns it.
    effectsVolume_ = unitVolume(volume);
    if (open_) {
        for (std::size_t channel = 0; channel < channelGain_.size(); ++channel) {
            applyChannelVolume(static_cast<int>(channel));
        }
    }
}

void MixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (path.empty()) {
        stopBackgroundMusic(false);
        return;
    }
    if (!open_) {
        return;
    }
    // musicPath_ is set only after a successful load and cleared on release, so a match means
    // music_ is loaded and can be restarted without reading the file again.
    if (path != musicPath_) {
        // The old track is released before the new one is tried, so a path that fails leaves no
        // music loaded.
        stopBackgroundMusic(true);
        if (failed_.count(path) != 0) {
            return;
        }
        const std::string full = FileUtils::shared().fullPathForFilename(path);
        if (full.empty()) {
            reportFailure(path, "music", "no such file");
            return;
        }
        music_ = Mix_LoadMUS(full.c_str());
        if (music_ == nullptr) {
            reportFailure(path, "music", Mix_GetError());
            return;
        }
        musicPath_ = path;
    }
    Mix_HaltMusic();
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        // The track stays loaded and the path is not marked as failed, so the next call tries to
        // play it again.
        log("MixerAudioEngine: cannot play music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void MixerAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!open_) {
        return;
    }
    Mix_HaltMusic();
    if (releaseData && music_ != nullptr) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void MixerAudioEngine::pauseBackgroundMusic() {
    if (open_) {
        Mix_PauseMusic();
    }
}

void MixerAudioEngine::resumeBackgroundMusic() {
    if (open_) {
        Mix_ResumeMusic();
    }
}

bool MixerAudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic() also counts paused music as playing, hence the separate check for a
    // pause.
    return open_ && music_ != nullptr && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = unitVolume(volume);
    if (open_) {
        Mix_VolumeMusic(mixerVolume(musicVolume_));
    }
}

void MixerAudioEngine::end() {
    if (!open_) {
        return;
    }
    // Sound is halted first, then the music and chunks are freed while the device is still open,
    // and only then is the mixer closed. The chunk pointers belong to this cache, so clearing the
    // map alone would leak them.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_ != nullptr) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicPath_.clear();
    for (auto& [path, chunk] : chunks_) {
        Mix_FreeChunk(chunk);
    }
    chunks_.clear();
    channelGain_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // From here on the guards turn commands into no-ops and a second end() returns at once; the
    // volumes keep their values.
    open_ = false;
}

}  // namespace qm
