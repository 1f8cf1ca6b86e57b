#pragma once

#include <string>

// The game's one entry point to audio: effects by asset name without extension, the looping
// background music and its fade, all following the profile's sound and music settings.
class GameSound {
public:
    static GameSound* getShareGameSound();
    static void destroyShareGameSound();

    GameSound() = default;
    GameSound(const GameSound&) = delete;
    GameSound& operator=(const GameSound&) = delete;
    // Ends the audio service.
    virtual ~GameSound();

    // volume is the game's volume number (7, 100, 120), given to the engine as it is.
    void fnPlaySoundEffect(const std::string& name, int volume);
    // Starts the music when the music setting is on and none is playing.
    void fnBGMPlay();
    void fnBGMStop();
    void fnPauseSoundEffect();
    void fnResumeSoundEffect();
    // Fades the music towards volume (0 to 1) by 0.01 a tick.
    void fnBGMVolume(float volume);
    void fnVolumeTick(float dt);

private:
    float targetVolume_ = 1.0f;
    bool fading_ = false;
};
