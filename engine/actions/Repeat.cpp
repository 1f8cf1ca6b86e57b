/*
 * Plays one inner copy round after round, restarting it each time a round ends. Both update and
 * advanceTo end up in the same loop, which turns total time into time within the current round.
 * Time beyond a round's end carries over to the next.
 */
#include "engine/actions/Repeat.h"

namespace qm {

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        return nullptr;
    }
    return make<Repeat>(action, times);
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(static_cast<float>(static_cast<double>(action->getDuration()) * times)),
      inner_(action->cloneFinite()),
      times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finishedRounds_ = 0;
    // With zero times the inner action is never started.
    running_ = target != nullptr && times_ > 0;
    if (running_) {
        inner_->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (running_) {
        // Cleared before the inner stop, so a nested call to stop does not stop the inner action
        // twice.
        running_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    advanceTo(static_cast<double>(t) * static_cast<double>(getDuration()));
}

void Repeat::advanceTo(double time) {
    const bool complete = reachedEnd(time);
    const double round = static_cast<double>(inner_->getDuration());
    while (running_) {
        // With rounds of 2 seconds and time 5, the first two rounds finish and the third is
        // advanced to 1.
        const double local = time - round * finishedRounds_;
        const bool finished = complete || local >= round - kActionTimeEpsilon;
        inner_->advanceTo(finished ? round : local);
        // The inner step may have stopped this action, and then no new round may start.
        if (!finished || stopped()) {
            return;
        }
        ++finishedRounds_;
        running_ = finishedRounds_ < times_;
        if (running_) {
            inner_->startWithTarget(getTarget());
        }
    }
}

RefPtr<Action> Repeat::clone() const {
    return create(inner_.get(), times_);
}

}  // namespace qm
