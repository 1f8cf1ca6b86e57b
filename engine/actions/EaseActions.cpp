/*
 * Runs an interval action with its progress bent along a sine curve. The base class keeps a clone
 * of the action and forwards start, stop and update to it, passing progress through the subclass's
 * ease() on the way, so the duration stays the same.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>
#include <numbers>

namespace qm {

// The cast relies on an interval action cloning to an interval action. inner must not be null; the
// create() functions check that first.
ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner->getDuration()),
      inner_(RefPtr<ActionInterval>(static_cast<ActionInterval*>(inner->clone().get()))) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        inner_->startWithTarget(target);
    }
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

RefPtr<EaseSineIn> EaseSineIn::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return make<EaseSineIn>(action);
}

EaseSineIn::EaseSineIn(ActionInterval* action) : ActionEase(action) {}

float EaseSineIn::ease(float t) const {
    // Half-way in time gives about 0.29.
    return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f);
}

RefPtr<Action> EaseSineIn::clone() const {
    // The constructor clones the inner action, so it can be passed as it is.
    return create(inner());
}

RefPtr<EaseSineOut> EaseSineOut::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return make<EaseSineOut>(action);
}

EaseSineOut::EaseSineOut(ActionInterval* action) : ActionEase(action) {}

float EaseSineOut::ease(float t) const {
    // Half-way in time gives about 0.71.
    return std::sin(t * std::numbers::pi_v<float> / 2.0f);
}

RefPtr<Action> EaseSineOut::clone() const {
    return create(inner());
}

RefPtr<EaseSineInOut> EaseSineInOut::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return make<EaseSineInOut>(action);
}

EaseSineInOut::EaseSineInOut(ActionInterval* action) : ActionEase(action) {}

float EaseSineInOut::ease(float t) const {
    // A quarter of the time gives about 0.15, half of it 0.5.
    return 0.5f * (1.0f - std::cos(t * std::numbers::pi_v<float>));
}

RefPtr<Action> EaseSineInOut::clone() const {
    return create(inner());
}

}  // namespace qm
