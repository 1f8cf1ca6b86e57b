#pragma once

// The length of a frame the host asks for, made one the game can step. The host's number is taken
// as it is from zero to kLongestFrame seconds. A longer one, infinity among them, runs as a frame of
// kLongestFrame; one that is not a number, or minus infinity, runs no frame (0, as a frame of zero
// or less length does). The first length taken in place of the host's writes one log line; more in
// a row write none, until the host sends a length in bounds again.
class GameFrameLength {
public:
    static constexpr float kLongestFrame = 3600.0f;

    // The seconds to step for the host's dt; 0 for no frame.
    float admit(float dt);

private:
    bool replacing_ = false;
};
