/*
 * Keeps one skeleton's bone values and turns them into skeleton-space transforms, slot corners and
 * bounds. Local values are written first, by the setup pose or by a caller, and
 * updateWorldTransform() then derives the world matrices that slotQuad() and getBounds() read.
 * After a change to local values those two go on answering from the old matrices until it runs
 * again.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>
#include <numbers>

namespace qm {

namespace {

// Translation, then counter-clockwise rotation, then scale.
AffineTransform localTransform(float x, float y, float degrees, float sx, float sy) {
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));
    // The scale sits inside the rotation: 90 degrees with scale (2, 1) gives, up to rounding, {0,
    // 2, -1, 0, x, y}.
    return {cosine * sx, sine * sx, -sine * sy, cosine * sy, x, y};
}

}  // namespace

// Null data gives an empty bone list, so neither call below reaches data_.
Skeleton::Skeleton(SkeletonData* data) : data_(data), bones_(data ? data->bones.size() : 0) {
    setToSetupPose();
    updateWorldTransform();
}

BonePose* Skeleton::findBone(const std::string& name) {
    const int index = data_ ? data_->findBoneIndex(name) : -1;
    // The pointer goes into bones_ and holds only while that vector is not resized.
    return index < 0 ? nullptr : &bones_[static_cast<std::size_t>(index)];
}

void Skeleton::setToSetupPose() {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& setup = data_->bones[i];
        BonePose& pose = bones_[i];
        pose.x = setup.x;
        pose.y = setup.y;
        pose.rotation = setup.rotation;
        pose.scaleX = setup.scaleX;
        pose.scaleY = setup.scaleY;
    }
}

void Skeleton::updateWorldTransform() {
    // Parents come before their children in the data, so one pass suffices.
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        BonePose& pose = bones_[i];
        const AffineTransform local = localTransform(pose.x, pose.y, pose.rotation, pose.scaleX, pose.scaleY);
        const int parent = data_->bones[i].parent;
        // The local transform acts first and the parent's second, so a parent's rotation and scale
        // also move its children's origins.
        pose.world = parent < 0 ? local : bones_[static_cast<std::size_t>(parent)].world * local;
    }
}

std::array<Vec2, 4> Skeleton::slotQuad(std::size_t slot) const {
    const SlotData& data = data_->slots[slot];
    // Offset and rotation are in bone space, so the bone's scale stretches both the offset and the
    // quad.
    const AffineTransform t = bones_[static_cast<std::size_t>(data.bone)].world *
                              localTransform(data.offset.x, data.offset.y, data.rotation, 1.0f, 1.0f);
    const float hw = data.size.width / 2;
    const float hh = data.size.height / 2;
    return {t.apply({-hw, -hh}), t.apply({hw, -hh}), t.apply({hw, hh}), t.apply({-hw, hh})};
}

Rect Skeleton::getBounds() const {
    if (!data_ || data_->slots.empty()) {
        return {};
    }
    // Inverted infinities make the first corner replace all four limits.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (std::size_t i = 0; i < data_->slots.size(); ++i) {
        for (const Vec2& p : slotQuad(i)) {
            minX = std::fmin(minX, p.x);
            minY = std::fmin(minY, p.y);
            maxX = std::fmax(maxX, p.x);
            maxY = std::fmax(maxY, p.y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace qm
