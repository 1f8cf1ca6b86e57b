/*
 * Plays its own copy of an action round after round on one target. update() only turns its
 * fraction into seconds for advanceTo(), which subtracts the finished rounds and passes the rest
 * to the copy. startWithTarget() must run first, as it resets the round count that this relies on.
 */
#include "engine/actions/Repeat.h"

#include <cmath>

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
    running_ = target != nullptr && times_ > 0;
    if (running_) {
        inner_->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (running_) {
        // Cleared before the inner stop, so a nested call cannot stop the copy twice.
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
    if (running_) {
        const unsigned due = roundsCompleteAt(time, complete);
        // With 10000 rounds due and none finished, the count jumps to 5904 and 4096 are played.
        if (due > finishedRounds_ && due - finishedRounds_ > kMaxRoundsPerStep) {
            // The round under way counts as the first of the last ones played.
            finishedRounds_ = due - kMaxRoundsPerStep;
        }
    }
    while (running_) {
        const double local = time - round * finishedRounds_;
        const bool finished = complete || local >= round - kActionTimeEpsilon;
        inner_->advanceTo(finished ? round : local);
        // Playing a round can stop this action, as RemoveSelf does, so no further round may start
        // then.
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

unsigned Repeat::roundsCompleteAt(double time, bool complete) const {
    const double round = static_cast<double>(inner_->getDuration());
    if (complete || round <= kActionTimeEpsilon) {
        return times_;
    }
    const double rounds = std::floor((time + kActionTimeEpsilon) / round);
    // Written as a negation so that NaN also gives 0 instead of reaching the cast.
    if (!(rounds > 0.0)) {
        return 0;
    }
    return rounds >= static_cast<double>(times_) ? times_ : static_cast<unsigned>(rounds);
}

RefPtr<Action> Repeat::clone() const {
    return create(inner_.get(), times_);
}

}  // namespace qm
