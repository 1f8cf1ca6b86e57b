/*
 * Runs ProgressFromTo with a start value that is read from the target.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/actions/ProgressTarget.h"

namespace qm {

RefPtr<ProgressTo> ProgressTo::create(float duration, float percentage) {
    return make<ProgressTo>(duration, percentage);
}

// The 0 holds the place of from_ until the start.
ProgressTo::ProgressTo(float duration, float percentage) : ProgressFromTo(duration, 0.0f, percentage) {}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // The base call has to come first, since it sets the pointer read here.
    if (const ProgressTarget* progress = progressTarget()) {
        from_ = progress->getPercentage();
    }
}

RefPtr<Action> ProgressTo::clone() const {
    return create(getDuration(), to_);
}

}  // namespace qm
