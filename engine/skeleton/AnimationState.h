#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/TrackEntry.h"

namespace qm {

// Plays animations on numbered tracks. Tracks apply in index order, a higher track over a lower
// one for the bones both animate. Every entry's time moves on in update(); apply() poses a
// skeleton from the setup pose and every track.
//
// Timing: an entry set during a frame starts at track time 0 and first moves on with the next
// update(). A queued entry starts in the update in which the one before it reaches its start
// point, carrying the time left over past that point.
class AnimationState {
public:
    // With null data the state plays nothing.
    explicit AnimationState(AnimationStateData* data);

    AnimationStateData* getData() const { return data_.get(); }
    // The clock the entries started from now on ask before they tell their time.
    void setClock(TrackClock* clock) { clock_ = RefPtr<TrackClock>(clock); }

    // Replaces the track's animation (dropping what was queued on it). An unknown name or a
    // negative track gives null, a log line, and leaves the track as it was.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const SkeletonClip* animation, bool loop);
    // Queues an animation after the track's last one: it starts `delay` seconds after that one
    // started, or with delay <= 0 when that one reaches its end (a looping one: the end of the pass
    // under way). On an empty track it starts at once. Null, as above, for an unknown name.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    // The track's playing entry; null for an empty or unknown track.
    TrackEntry* getCurrent(int track = 0) const;
    void clearTrack(int track);
    void clearTracks();

    void update(float dt);
    // Poses the skeleton: setup pose, then every track; world transforms updated.
    void apply(Skeleton& skeleton) const;

private:
    TrackEntry* start(int track, RefPtr<TrackEntry> entry, RefPtr<TrackEntry> previous);
    const SkeletonClip* find(int track, const std::string& name) const;

    RefPtr<AnimationStateData> data_;
    std::vector<RefPtr<TrackEntry>> tracks_;
    RefPtr<TrackClock> clock_;
};

}  // namespace qm
