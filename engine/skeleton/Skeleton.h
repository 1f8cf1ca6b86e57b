#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace qm {

// The current local values of a bone and its transform to skeleton space.
struct BonePose {
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;  // degrees, counter-clockwise
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    AffineTransform world;  // bone space to skeleton space, valid after updateWorldTransform()
};

// A posed instance of shared skeleton data: every node has its own.
class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);

    SkeletonData* getData() const { return data_.get(); }
    std::vector<BonePose>& getBones() { return bones_; }
    const std::vector<BonePose>& getBones() const { return bones_; }
    // Null for an unknown name.
    BonePose* findBone(const std::string& name);

    // Every bone back to the file's setup pose.
    void setToSetupPose();
    // Recomputes the bones' world transforms from their local values, parents first.
    void updateWorldTransform();

    // The corners of a slot's region in skeleton space, as posed after the last
    // updateWorldTransform(): bottom-left, bottom-right, top-right, top-left.
    std::array<Vec2, 4> slotQuad(std::size_t slot) const;
    // The smallest rectangle around every slot quad; zero at the origin without slots.
    Rect getBounds() const;

private:
    RefPtr<SkeletonData> data_;
    std::vector<BonePose> bones_;
};

}  // namespace qm
