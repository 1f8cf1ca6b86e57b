#include "engine/actions/RepeatForever.h"

#include <cmath>

namespace qm {

RefPtr<RepeatForever> RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        return nullptr;
    }
    return make<RepeatForever>(action);
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action->cloneFinite()) {}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    roundTime_ = 0.0;
    if (target) {
        inner_->startWithTarget(target);
    }
}

void RepeatForever::stop() {
    if (getTarget()) {
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!std::isfinite(dt)) {
        return;
    }
    const double round = static_cast<double>(inner_->getDuration());
    roundTime_ += dt;
    if (round > kActionTimeEpsilon && roundTime_ / round > kMaxRoundsPerStep) {
        // fmod gives the place in the round exactly, however long the step.
        roundTime_ = std::fmod(roundTime_, round) + round * kMaxRoundsPerStep;
    }
    while (roundTime_ >= round - kActionTimeEpsilon) {
        inner_->advanceTo(round);
        if (!getTarget()) {
            return;
        }
        inner_->startWithTarget(getTarget());
        if (round <= kActionTimeEpsilon) {
            // Without a duration there is no time to hand on: one round per step.
            roundTime_ = 0.0;
            return;
        }
        roundTime_ -= round;
    }
    inner_->advanceTo(roundTime_);
}

RefPtr<Action> RepeatForever::clone() const {
    return create(inner_.get());
}

}  // namespace qm
