/*
 * Fixes both ends of a straight path at the start, then blends between them on update.
 */
#include "engine/actions/MoveBy.h"

#include "engine/actions/Interpolate.h"
#include "engine/scene/Node.h"

namespace qm {

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return make<MoveBy>(duration, delta);
}

MoveBy::MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getPosition();
        end_ = start_ + delta_;
    }
}

void MoveBy::update(float t) {
    if (Node* target = getTarget()) {
        // Writes an absolute position computed from the stored ends, so a position set by other
        // code during the move is overwritten.
        target->setPosition(interpolate(start_, end_, t));
    }
}

RefPtr<Action> MoveBy::clone() const {
    return create(getDuration(), delta_);
}

}  // namespace qm
