#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace qm {

// Setup pose of a bone, in its parent's space (skeleton space for a root): y up, rotation in
// degrees counter-clockwise.
struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// A region drawn centred on its bone at `offset`, with `size` and `rotation` (degrees,
// counter-clockwise). Slots draw in the order of the skeleton's list.
struct SlotData {
    std::string name;
    int bone = 0;
    AtlasRegion region;
    Vec2 offset;
    Size size;
    float rotation = 0.0f;
    Color4B color;
};

enum class TimelineProperty { Rotate, Translate, Scale };

// One key: rotate keys use x alone (degrees); translate and scale keys use x and y.
struct TimelineKey {
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// Keys of one property of one bone, by non-decreasing time. Values are relative to the setup pose:
// rotation adds, translation adds, scale multiplies.
struct BoneTimeline {
    int bone = 0;
    TimelineProperty property = TimelineProperty::Rotate;
    std::vector<TimelineKey> keys;

    // Linear between keys; before the first key its value, after the last key the last value. With
    // no keys, the neutral value (0 for rotate and translate, 1 for scale).
    TimelineKey sample(float time) const;
};

// A named animation of a skeleton.
struct SkeletonClip {
    std::string name;
    float duration = 0.0f;
    std::vector<BoneTimeline> timelines;

    float getDuration() const { return duration; }
    const std::string& getName() const { return name; }
};

// What a skeleton file describes; shared (read-only) by every node made from it.
class SkeletonData : public Ref {
public:
    static RefPtr<SkeletonData> create() { return make<SkeletonData>(); }

    std::string sourceName;  // the file it was read from, for log lines
    Size size;               // bounding size of the setup pose as the file states it
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<SkeletonClip> animations;
    RefPtr<SkeletonAtlas> atlas;  // the pages the slots' regions lie on

    // -1 / null when there is no such name.
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    const SkeletonClip* findAnimation(const std::string& name) const;

private:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    SkeletonData() = default;
};

}  // namespace qm
