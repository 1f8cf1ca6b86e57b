/*
 * Adds no start or update step of its own, so a copy needs just the duration.
 */
#include "engine/actions/DelayTime.h"

namespace qm {

RefPtr<DelayTime> DelayTime::create(float duration) {
    return make<DelayTime>(duration);
}

DelayTime::DelayTime(float duration) : ActionInterval(duration) {}

RefPtr<Action> DelayTime::clone() const {
    return create(getDuration());
}

}  // namespace qm
