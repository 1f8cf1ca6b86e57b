/*
 * Moves a node along a cubic Bezier curve whose configured points are offsets from where the node
 * stands when the action starts.
 */
#include "engine/actions/BezierBy.h"

#include "engine/scene/Node.h"

namespace qm {

RefPtr<BezierBy> BezierBy::create(float duration, const BezierConfig& config) {
    return make<BezierBy>(duration, config);
}

BezierBy::BezierBy(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getPosition();
        path_ = {start_ + config_.controlPoint1, start_ + config_.controlPoint2,
                 start_ + config_.endPosition};
    }
}

void BezierBy::update(float t) {
    Node* target = getTarget();
    if (!target) {
        return;
    }
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float u = 1.0f - t;
    const float w0 = u * u * u;
    const float w1 = 3.0f * t * u * u;
    const float w2 = 3.0f * t * t * u;
    const float w3 = t * t * t;
    target->setPosition(start_ * w0 + path_.controlPoint1 * w1 + path_.controlPoint2 * w2 +
                        path_.endPosition * w3);
}

RefPtr<Action> BezierBy::clone() const {
    // Copies the original offsets, not path_, so the clone builds its curve from its own start
    // position.
    return create(getDuration(), config_);
}

}  // namespace qm
