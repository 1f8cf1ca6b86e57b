/*
 * Keeps time for interval and instant actions: step() leads to advanceTo(), which calls update()
 * with a progress.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace qm {

ActionInterval::ActionInterval(float duration) {
    // A negative duration becomes 0, which ends on the first step.
    setDuration(std::max(duration, 0.0f));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    done_ = reachedEnd(elapsed_);
    // This call is virtual, so a composite's override receives the total elapsed time, not dt.
    advanceTo(elapsed_);
}

void ActionInterval::advanceTo(double time) {
    update(progressAt(time));
}

bool ActionInterval::reachedEnd(double time) const {
    return time >= static_cast<double>(getDuration()) - kActionTimeEpsilon;
}

float ActionInterval::progressAt(double time) const {
    if (reachedEnd(time)) {
        return 1.0f;
    }
    if (time <= 0.0) {
        return 0.0f;
    }
    // The duration is above zero here, since a zero one has already reached its end. At 0.5 s of 2
    // s this gives 0.25.
    return static_cast<float>(time / static_cast<double>(getDuration()));
}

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
    // Set before update(), so a nested call made from the action's own work cannot run it twice.
    done_ = true;
    update(1.0f);
}

}  // namespace qm
