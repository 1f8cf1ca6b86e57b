/*
 * Looks up the target's ProgressTarget interface once at the start, and update blends the
 * percentage through that pointer until stop clears it.
 */
#include "engine/actions/ProgressFromTo.h"

#include "engine/actions/Interpolate.h"
#include "engine/actions/ProgressTarget.h"
#include "engine/scene/Node.h"

namespace qm {

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float from, float to) {
    return make<ProgressFromTo>(duration, from, to);
}

ProgressFromTo::ProgressFromTo(float duration, float from, float to)
    : ActionInterval(duration), from_(from), to_(to) {}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The cast gives null for a null target as well as for a node without the interface.
    progress_ = dynamic_cast<ProgressTarget*>(target);
}

void ProgressFromTo::stop() {
    // Dropped here so that a later update cannot reach the old node.
    progress_ = nullptr;
    ActionInterval::stop();
}

void ProgressFromTo::update(float t) {
    if (progress_) {
        progress_->setPercentage(interpolate(from_, to_, t));
    }
}

RefPtr<Action> ProgressFromTo::clone() const {
    return create(getDuration(), from_, to_);
}

}  // namespace qm
