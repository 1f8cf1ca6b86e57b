/*
 * Lets RotateBy do the blending but replaces its end angle with one reached by the short way
 * round.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace qm {

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return make<RotateTo>(duration, degrees);
}

RotateTo::RotateTo(float duration, float degrees) : RotateBy(duration, 0.0f), degrees_(degrees) {}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    start_ = std::fmod(start_, 360.0f);
    // From 350 to 10 the difference is -340, which becomes a turn of 20 and an end_ of 370.
    float turn = std::fmod(degrees_ - start_, 360.0f);
    if (turn > 180.0f) {
        turn -= 360.0f;
    } else if (turn < -180.0f) {
        turn += 360.0f;
    }
    end_ = start_ + turn;
}

void RotateTo::update(float t) {
    if (t < 1.0f) {
        RotateBy::update(t);
    } else if (Node* target = getTarget()) {
        // end_ can be whole turns away from degrees_, so the last update writes 10 here, not 370.
        target->setRotation(degrees_);
    }
}

RefPtr<Action> RotateTo::clone() const {
    return create(getDuration(), degrees_);
}

}  // namespace qm
