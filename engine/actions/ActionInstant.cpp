/*
 * Fires update() once per start, whether stepped directly or driven through advanceTo.
 */
#include "engine/actions/ActionInstant.h"

namespace qm {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    advanceTo(0.0);
}

void ActionInstant::advanceTo(double /*time*/) {
    if (done_) {
        return;
    }
    // Set first, so a nested call from update() cannot fire it again.
    done_ = true;
    update(1.0f);
}

}  // namespace qm
