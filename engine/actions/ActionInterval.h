#pragma once

#include "engine/actions/Action.h"

namespace qm {

// An action that runs over a duration (see Action.h for the timing rules). Subclasses apply a
// progress in update(t); composites override advanceTo to drive their parts by time.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void advanceTo(double time) override;

protected:
    explicit ActionInterval(float duration);

    // True when `time` seconds after the start complete this action.
    bool reachedEnd(double time) const;
    // Progress 0..1 at `time` seconds after the start: exactly 1 once the end is reached.
    float progressAt(double time) const;
    // True once stop() was called, for instance by a part that removed or stopped the target.
    bool stopped() const { return getTarget() == nullptr; }

private:
    double elapsed_ = 0.0;
    bool done_ = false;
};

}  // namespace qm
