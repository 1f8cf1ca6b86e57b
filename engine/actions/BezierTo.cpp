/*
 * Reuses the motion of BezierBy and swaps in the configured points unchanged as the path.
 */
#include "engine/actions/BezierTo.h"

namespace qm {

RefPtr<BezierTo> BezierTo::create(float duration, const BezierConfig& config) {
    return make<BezierTo>(duration, config);
}

BezierTo::BezierTo(float duration, const BezierConfig& config) : BezierBy(duration, config) {}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Has to follow the base call, so that these points are what path_ keeps.
    path_ = config();
}

RefPtr<Action> BezierTo::clone() const {
    return create(getDuration(), config());
}

}  // namespace qm
