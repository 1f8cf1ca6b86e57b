// One decorative fish's swims across the water, one after another, posed in closed form from the
// elapsed time: nothing moves it between frames, and a pose asked for after any gap is the pose of
// that moment. Each swim waits a while, then eases from a point outside one edge to a point outside
// the opposite one, fading in, holding and fading out on the way. Its numbers come from the
// decoration's random stream.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

namespace qm {
class Node;
}  // namespace qm

class FishSwim {
public:
    // The fish swims over `area` (the board's size); its first swim starts at `now`.
    FishSwim(qm::Node* fish, qm::Size area, double now);

    qm::Node* fish() const { return fish_; }
    // Starts a new swim at `now`, dropping the one under way.
    void restart(double now);
    // Puts the fish where it is at `now` (never earlier than the last pose), starting the swims
    // that began meanwhile.
    void poseAt(double now);

private:
    void startSwim(double start);

    qm::Node* fish_;
    qm::Size area_;
    double start_ = 0.0;  // when the current swim's wait began
    float wait_ = 0.0f;
    float duration_ = 0.0f;
    qm::Vec2 from_;
    qm::Vec2 to_;
    std::uint8_t peak_ = 0;
};
