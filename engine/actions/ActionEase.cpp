/*
 * Feeds eased progress to its own copy of the wrapped action, whose clock is never stepped here.
 */
#include "engine/actions/ActionEase.h"

namespace qm {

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
    // Stopped as well, so an inner composite can see that it must do nothing more.
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(ease(t));
}

}  // namespace qm
