/*
 * Runs MoveBy with a zero delta and replaces its end point.
 */
#include "engine/actions/MoveTo.h"

namespace qm {

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return make<MoveTo>(duration, position);
}

MoveTo::MoveTo(float duration, Vec2 position) : MoveBy(duration, Vec2()), position_(position) {}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Must follow the base call, which sets end_ to the start position.
    end_ = position_;
}

RefPtr<Action> MoveTo::clone() const {
    return create(getDuration(), position_);
}

}  // namespace qm
