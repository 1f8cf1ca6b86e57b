/*
 * Captures the scale on both axes at the start, then blends each axis separately to its end value
 * on update.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/actions/Interpolate.h"
#include "engine/scene/Node.h"

namespace qm {

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    // A uniform scale is the two-axis case with equal factors.
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return make<ScaleTo>(duration, sx, sy);
}

ScaleTo::ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        // Read anew at each start, so a restarted action begins from the scale the target has
        // then.
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (Node* target = getTarget()) {
        target->setScale(interpolate(startX_, endX_, t), interpolate(startY_, endY_, t));
    }
}

RefPtr<Action> ScaleTo::clone() const {
    return create(getDuration(), endX_, endY_);
}

}  // namespace qm
