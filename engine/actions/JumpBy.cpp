/*
 * Fixes a straight path at the start, then adds a parabolic height to the point on that path at
 * each update.
 */
#include "engine/actions/JumpBy.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Interpolate.h"
#include "engine/scene/Node.h"

namespace qm {

RefPtr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}

// A jump count of zero or less becomes 1.
JumpBy::JumpBy(float duration, Vec2 delta, float height, int jumps)
    : ActionInterval(duration), delta_(delta), height_(height), jumps_(std::max(jumps, 1)) {}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getPosition();
        end_ = start_ + delta_;
    }
}

void JumpBy::update(float t) {
    Node* target = getTarget();
    if (!target) {
        return;
    }
    // Each hop is a parabola over its share of the time: 0 at both ends, `height` half-way.
    const float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    Vec2 position = interpolate(start_, end_, t);
    // With two jumps, t = 0.25 gives hop 0.5 and a factor of 1, the full height. At t = 1 hop
    // wraps to 0, so the target lands on end_.
    position.y += height_ * 4.0f * hop * (1.0f - hop);
    target->setPosition(position);
}

RefPtr<Action> JumpBy::clone() const {
    return create(getDuration(), delta_, height_, jumps_);
}

}  // namespace qm
