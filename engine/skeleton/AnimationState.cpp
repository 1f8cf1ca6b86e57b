/*
 * Plays skeleton clips on numbered track slots, where a slot owns its playing entry, and that
 * entry owns the queue behind it through next_ and, during a cross-fade, the entry it replaces
 * through mixingFrom_. Setting an animation and handing on to a queued one both go through
 * start(), which links the fade and fills the slot. update() moves time on and changes these
 * links, while apply() only reads them and writes the pose into a skeleton. A change of time
 * therefore shows in the bones only after the next apply().
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>

#include "engine/base/Log.h"

namespace qm {

namespace {

// Moves the keyed properties from their present values towards the clip's by the fraction alpha; 1
// takes the clip's values over. Rotation and translation keys add to the setup pose, scale keys
// multiply it. With setup rotation 10, key 20, present value 50 and alpha 0.25, the target is 30
// and the pose becomes 45. Bone indices are used unchecked, so the clip must come from the
// skeleton's own data.
void applyClip(Skeleton& skeleton, const SkeletonClip& clip, float time, float alpha) {
    const SkeletonData& data = *skeleton.getData();
    std::vector<BonePose>& bones = skeleton.getBones();
    for (const BoneTimeline& timeline : clip.timelines) {
        const auto index = static_cast<std::size_t>(timeline.bone);
        const BoneData& setup = data.bones[index];
        BonePose& pose = bones[index];
        const TimelineKey v = timeline.sample(time);
        switch (timeline.property) {
            case TimelineProperty::Rotate:
                pose.rotation += (setup.rotation + v.x - pose.rotation) * alpha;
                break;
            case TimelineProperty::Translate:
                pose.x += (setup.x + v.x - pose.x) * alpha;
                pose.y += (setup.y + v.y - pose.y) * alpha;
                break;
            case TimelineProperty::Scale:
                pose.scaleX += (setup.scaleX * v.x - pose.scaleX) * alpha;
                pose.scaleY += (setup.scaleY * v.y - pose.scaleY) * alpha;
                break;
        }
    }
}

}  // namespace

AnimationState::AnimationState(AnimationStateData* data) : data_(data) {}

const SkeletonClip* AnimationState::find(int track, const std::string& name) const {
    if (track < 0) {
        log("### AnimationState: no track %d ###", track);
        return nullptr;
    }
    const SkeletonClip* clip = data_ ? data_->getSkeletonData()->findAnimation(name) : nullptr;
    if (clip == nullptr) {
        log("### AnimationState: no animation %s in %s ###", name.c_str(),
            data_ ? data_->getSkeletonData()->sourceName.c_str() : "(no data)");
    }
    return clip;
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    return setAnimation(track, find(track, name), loop);
}

TrackEntry* AnimationState::setAnimation(int track, const SkeletonClip* animation, bool loop) {
    if (animation == nullptr || track < 0) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(track);
    // Holds a reference, because start() overwrites the slot while the old entry may still be
    // needed to fade out.
    RefPtr<TrackEntry> previous = index < tracks_.size() ? tracks_[index] : nullptr;
    RefPtr<TrackEntry> entry = make<TrackEntry>(animation, track, loop);
    entry->clock_ = clock_;
    return start(track, entry, previous);
}

TrackEntry* AnimationState::start(int track, RefPtr<TrackEntry> entry, RefPtr<TrackEntry> previous) {
    const auto index = static_cast<std::size_t>(track);
    if (index >= tracks_.size()) {
        tracks_.resize(index + 1);
    }
    if (previous) {
        // Only one entry fades out per track: a fade still under way is cut off here, so replaced
        // entries don't pile up in a chain. The queue behind the old entry goes too.
        previous->next_ = nullptr;
        previous->mixingFrom_ = nullptr;
        entry->mixDuration_ = data_->getMix(previous->animation_->name, entry->animation_->name);
        // With a mix of 0 there is no mixingFrom_, so apply() never divides by a zero duration.
        if (entry->mixDuration_ > 0.0f) {
            entry->mixingFrom_ = previous;
        }
    }
    tracks_[index] = entry;
    return entry.get();
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonClip* clip = find(track, name);
    if (clip == nullptr) {
        return nullptr;
    }
    TrackEntry* last = getCurrent(track);
    if (last == nullptr) {
        return setAnimation(track, clip, loop);
    }
    while (last->next_) {
        last = last->next_.get();
    }
    RefPtr<TrackEntry> entry = make<TrackEntry>(clip, track, loop);
    entry->clock_ = clock_;
    entry->delay_ = delay > 0.0f ? delay : 0.0f;
    if (delay > 0.0f) {
        entry->startAfter_ = static_cast<double>(delay);
    } else {
        const auto duration = static_cast<double>(last->animation_->duration);
        if (duration <= 0.0) {
            entry->startAfter_ = last->playedTime_;
        } else if (last->loop_) {
            // The end of the pass under way: with a duration of 2 and 5 seconds played, floor(2.5)
            // + 1 = 3 passes, so 6. Exactly at 4 it is also 6, one more full pass.
            entry->startAfter_ = (std::floor(last->playedTime_ / duration) + 1.0) * duration;
        } else {
            entry->startAfter_ = duration;
        }
    }
    last->next_ = entry;
    return entry.get();
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) {
        return nullptr;
    }
    return tracks_[static_cast<std::size_t>(track)].get();
}

void AnimationState::clearTrack(int track) {
    if (track >= 0 && static_cast<std::size_t>(track) < tracks_.size()) {
        // The slot is emptied, not erased, so that higher tracks keep their numbers.
        tracks_[static_cast<std::size_t>(track)] = nullptr;
    }
}

void AnimationState::clearTracks() {
    tracks_.clear();
}

void AnimationState::update(float dt) {
    if (dt < 0.0f) {
        dt = 0.0f;
    }
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        RefPtr<TrackEntry> entry = tracks_[i];
        if (!entry) {
            continue;
        }
        if (entry->mixingFrom_) {
            // The outgoing animation keeps moving while it fades out.
            entry->mixingFrom_->advance(dt);
            entry->mixTime_ += dt;
            if (entry->mixTime_ >= entry->mixDuration_) {
                entry->mixingFrom_ = nullptr;
            }
        }
        entry->advance(dt);
        // Hand on to queued entries whose start point has passed, with the leftover time.
        while (entry->next_ && entry->playedTime_ >= entry->next_->startAfter_) {
            // Taken before start(), which clears entry->next_ and would otherwise release the
            // entry about to play.
            RefPtr<TrackEntry> next = entry->next_;
            // With a start point of 2.0 and 2.2 seconds played, the next entry begins 0.2 seconds
            // in. If that already passes the start point of the one after it, the loop hands on
            // again.
            const auto leftover = static_cast<float>(entry->playedTime_ - next->startAfter_);
            start(static_cast<int>(i), next, entry);
            next->advance(leftover);
            // The fade counts from the start point as well. The leftover may exceed the mix
            // duration; apply() caps the fraction at 1 and the next update() ends the fade.
            next->mixTime_ = leftover;
            entry = next;
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    // Starting from the setup pose keeps the result independent of earlier calls, and leaves bones
    // without a timeline at rest. A skeleton of other data stays in this pose.
    skeleton.setToSetupPose();
    // Bone indices of the animations are those of the state data's skeleton.
    if (data_ && skeleton.getData() == data_->getSkeletonData()) {
        for (const RefPtr<TrackEntry>& entry : tracks_) {
            if (!entry) {
                continue;
            }
            if (entry->mixingFrom_) {
                // The outgoing clip goes on in full first, so that the incoming one blends from
                // it: 0.1 seconds into a mix of 0.4 gives alpha 0.25.
                applyClip(skeleton, *entry->mixingFrom_->animation_, entry->mixingFrom_->trackTime_, 1.0f);
                const float alpha = std::fmin(entry->mixTime_ / entry->mixDuration_, 1.0f);
                applyClip(skeleton, *entry->animation_, entry->trackTime_, alpha);
            } else {
                applyClip(skeleton, *entry->animation_, entry->trackTime_, 1.0f);
            }
        }
    }
    skeleton.updateWorldTransform();
}

}  // namespace qm
