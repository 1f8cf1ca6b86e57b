/*
 * Seeks or steps one entry's time, wrapping or clamping it to the clip's duration and updating
 * completion to match.
 */
#include "engine/skeleton/TrackEntry.h"

#include <cmath>

namespace qm {

void TrackEntry::setTrackTime(float seconds) {
    // Catching up may take this entry off its track and let it go: held until it is set.
    const RefPtr<TrackEntry> hold(this);
    // Elapsed time is played first, or the next catch-up would add it on top of the time set here.
    sync();
    const float duration = animation_->duration;
    seconds = std::fmax(seconds, 0.0f);
    if (duration <= 0.0f) {
        trackTime_ = 0.0f;
        complete_ = true;
        return;
    }
    if (loop_) {
        trackTime_ = std::fmod(seconds, duration);
        // Seeking back leaves a finished loop complete, but clears completion on a non-looping
        // entry.
        complete_ = complete_ || seconds >= duration;
    } else {
        trackTime_ = std::fmin(seconds, duration);
        complete_ = seconds >= duration;
    }
}

void TrackEntry::advance(float dt) {
    // Never wrapped, and untouched by seeks.
    playedTime_ += static_cast<double>(dt);
    const float duration = animation_->duration;
    if (duration <= 0.0f) {
        trackTime_ = 0.0f;
        complete_ = true;
        return;
    }
    const double t = static_cast<double>(trackTime_) + static_cast<double>(dt);
    if (loop_) {
        // Tested before wrapping: with duration 2, 1.5 plus 1 gives 2.5, so the entry completes
        // and its time becomes 0.5.
        if (t >= static_cast<double>(duration)) {
            complete_ = true;
        }
        trackTime_ = static_cast<float>(std::fmod(t, static_cast<double>(duration)));
    } else {
        trackTime_ = static_cast<float>(std::fmin(t, static_cast<double>(duration)));
        complete_ = t >= static_cast<double>(duration);
    }
}

}  // namespace qm
