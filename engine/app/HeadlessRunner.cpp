/*
 * Drives the Director from a counted loop with no display: each pass moves virtual time, then a
 * fixed wall clock, then runs a frame if the Director is animating. The background calls only tell
 * the application; the Director's own state decides whether frames run.
 */
#include "engine/app/HeadlessRunner.h"

#include <cmath>

#include "engine/app/FrameStep.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"

namespace qm {

bool HeadlessRunner::launch() {
    application_.initGLContextAttrs();
    joinInputToFrames(Director::getInstance());
    return application_.applicationDidFinishLaunching();
}

int HeadlessRunner::step(int frames, float dt) {
    Director& director = Director::getInstance();
    int ran = 0;
    for (int i = 0; i < frames; ++i) {
        virtualTime_ += dt;
        advanceWallClock(dt);
        if (director.isAnimating()) {
            stepFrame(director, dt);
            ++ran;
        }
    }
    return ran;
}

int HeadlessRunner::runFor(double seconds, float dt) {
    if (dt <= 0.0f || seconds <= 0.0) {
        return 0;
    }
    // The margin absorbs float error: 2.1 s at 0.7f divides to about 3.00000005, which would
    // otherwise round up to 4 frames.
    return step(static_cast<int>(std::ceil(seconds / dt - 1e-6)), dt);
}

void HeadlessRunner::enterBackground() {
    if (background_) {
        return;
    }
    background_ = true;
    application_.applicationDidEnterBackground();
}

void HeadlessRunner::enterForeground() {
    if (!background_) {
        return;
    }
    background_ = false;
    application_.applicationWillEnterForeground();
}

void HeadlessRunner::advanceWallClock(float dt) {
    Clock& clock = Clock::shared();
    if (!clock.isFixed()) {
        return;
    }
    wallRemainder_ += dt;
    // The clock takes whole seconds, so the fraction is carried over. The tiny addition counts a
    // sum that rounding left just short of a second.
    const double whole = std::floor(wallRemainder_ + 1e-9);
    if (whole >= 1.0) {
        clock.advance(static_cast<std::int64_t>(whole));
        wallRemainder_ -= whole;
    }
}

}  // namespace qm
