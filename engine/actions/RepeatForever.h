#pragma once

#include "engine/actions/Action.h"

namespace qm {

// Runs a copy of `action` again and again, handing leftover time on to the next round; never done.
// create() gives null for a null action.
//
// A step plays out at most kMaxRoundsPerStep whole rounds; one that covers more (a frame of hours
// over a pulse of half a second) skips the rounds beyond those without playing them, and ends in
// the same place of its round as if it had played them all (what skipped rounds of a "by" action
// would have added is not added). A dt that is not a finite number is no time: the step does
// nothing.
class RepeatForever : public Action {
public:
    static constexpr unsigned kMaxRoundsPerStep = 4096;

    static RefPtr<RepeatForever> create(FiniteTimeAction* action);
    explicit RepeatForever(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RefPtr<Action> clone() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    double roundTime_ = 0.0;  // time into the current round
};

}  // namespace qm
