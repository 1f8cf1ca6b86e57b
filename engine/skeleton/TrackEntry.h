#pragma once

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace qm {

class AnimationState;

// What an entry asks to bring its track up to date before it tells its time: the node playing it
// advances its tracks only on demand. Outlives the node; a clock whose node is gone does nothing.
class TrackClock : public Ref {
public:
    virtual void catchUp() = 0;
};

// One animation playing (or queued) on a track of an animation state.
//
// The track time runs from 0: a looping entry wraps it by the animation's duration, a non-looping
// one stops it at the duration, holds the last pose and reports complete from then on. A looping
// entry reports complete once it has played through at least once.
class TrackEntry : public Ref {
public:
    const SkeletonClip* getAnimation() const { return animation_; }
    int getTrackIndex() const { return track_; }
    bool getLoop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    float getTrackTime() const { return synced(trackTime_); }
    // Sets the time into the animation (wrapped or clamped as the loop flag says).
    void setTrackTime(float seconds);
    float getAnimationEnd() const { return animation_->duration; }
    bool isComplete() const { return synced(complete_); }

    // For a queued entry: seconds the previous entry plays before this one starts (0: when the
    // previous one reaches its end).
    float getDelay() const { return delay_; }
    // Cross-fade from the previous animation of the track, from the state data.
    float getMixDuration() const { return mixDuration_; }
    float getMixTime() const { return synced(mixTime_); }

private:
    friend class AnimationState;
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    TrackEntry(const SkeletonClip* animation, int track, bool loop)
        : animation_(animation), track_(track), loop_(loop) {}

    // Moves the track time on by dt.
    void advance(float dt);
    void sync() const {
        if (clock_) {
            clock_->catchUp();
        }
    }
    // The field once the entry is up to date. Catching up may take this entry off its track and
    // let it go, so it is held until the field is read.
    template <class T>
    T synced(const T& field) const {
        if (!clock_) {
            return field;
        }
        const RefPtr<TrackEntry> hold(const_cast<TrackEntry*>(this));
        clock_->catchUp();
        return field;
    }

    const SkeletonClip* animation_;
    int track_;
    bool loop_;
    float trackTime_ = 0.0f;
    double playedTime_ = 0.0;  // unwrapped time played since the entry started
    bool complete_ = false;
    float delay_ = 0.0f;
    double startAfter_ = 0.0;  // previous entry's played time at which a queued entry starts
    float mixDuration_ = 0.0f;
    float mixTime_ = 0.0f;
    RefPtr<TrackEntry> mixingFrom_;
    RefPtr<TrackEntry> next_;
    RefPtr<TrackClock> clock_;
};

}  // namespace qm
