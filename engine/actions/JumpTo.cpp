/*
 * Runs JumpBy with a zero delta and replaces its landing point with an absolute one.
 */
#include "engine/actions/JumpTo.h"

namespace qm {

RefPtr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return make<JumpTo>(duration, position, height, jumps);
}

JumpTo::JumpTo(float duration, Vec2 position, float height, int jumps)
    : JumpBy(duration, Vec2(), height, jumps), position_(position) {}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which sets end_ to the start position.
    end_ = position_;
}

RefPtr<Action> JumpTo::clone() const {
    return create(getDuration(), position_, height(), jumps());
}

}  // namespace qm
