/*
 * Fixes the start and end angles when the action starts, then blends between them on update.
 */
#include "engine/actions/RotateBy.h"

#include "engine/actions/Interpolate.h"
#include "engine/scene/Node.h"

namespace qm {

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return make<RotateBy>(duration, degrees);
}

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), degrees_(degrees) {}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getRotation();
        // The sum is not reduced to one turn, so 720 degrees from 0 ends at 720 and makes two full
        // turns.
        end_ = start_ + degrees_;
    }
}

void RotateBy::update(float t) {
    if (Node* target = getTarget()) {
        target->setRotation(interpolate(start_, end_, t));
    }
}

RefPtr<Action> RotateBy::clone() const {
    return create(getDuration(), degrees_);
}

}  // namespace qm
