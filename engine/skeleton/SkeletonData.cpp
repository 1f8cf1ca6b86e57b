/*
 * Samples animation timelines between their keys and looks up bones, slots and animations by name.
 * The lookups walk the lists in order and return the first match.
 */
#include "engine/skeleton/SkeletonData.h"

namespace qm {

TimelineKey BoneTimeline::sample(float time) const {
    if (keys.empty()) {
        const float neutral = property == TimelineProperty::Scale ? 1.0f : 0.0f;
        return {time, neutral, neutral};
    }
    if (time <= keys.front().time) {
        return keys.front();
    }
    if (time >= keys.back().time) {
        return keys.back();
    }
    // The early returns leave a time strictly between the first and last key, so the search can
    // start at 1 and cannot run off the end.
    std::size_t next = 1;
    // Keys at the same time make a step: with keys at 0, 1, 1 and 2, time 1 passes both middle
    // keys and takes the later one's value.
    while (keys[next].time <= time) {
        ++next;
    }
    const TimelineKey& a = keys[next - 1];
    const TimelineKey& b = keys[next];
    const float span = b.time - a.time;
    // Keys at 1 and 3 sampled at 1.5 give f = 0.25, so x from 10 to 20 becomes 12.5.
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return {time, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const SkeletonClip* SkeletonData::findAnimation(const std::string& name) const {
    for (const SkeletonClip& clip : animations) {
        if (clip.name == name) {
            return &clip;
        }
    }
    return nullptr;
}

}  // namespace qm
