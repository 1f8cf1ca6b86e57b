#pragma once

#include <cstdint>

#include "engine/app/Application.h"

namespace qm {

// Runs an application without a window: frames of a given dt on a virtual clock. While the render
// loop is stopped (the application is in the background) time passes but no frame runs. When the
// wall clock is fixed (tests, the headless game) it moves on with the virtual clock, second by
// second.
class HeadlessRunner {
public:
    static constexpr float kFrameInterval = 1.0f / 60.0f;

    explicit HeadlessRunner(ApplicationDelegate& application) : application_(application) {}

    // Asks for the context attributes, then launches; false when the application refuses.
    bool launch();
    // Steps `frames` frames of dt seconds; returns how many of them ran a frame.
    int step(int frames, float dt = kFrameInterval);
    // Steps whole frames of dt until at least `seconds` have passed; returns the frames that ran.
    int runFor(double seconds, float dt = kFrameInterval);

    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    // Virtual time stepped since the runner was made, in seconds.
    double getVirtualTime() const { return virtualTime_; }

private:
    void advanceWallClock(float dt);

    ApplicationDelegate& application_;
    double virtualTime_ = 0.0;
    double wallRemainder_ = 0.0;
    bool background_ = false;
};

}  // namespace qm
