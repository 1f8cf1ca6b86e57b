#pragma once

#include "engine/actions/Action.h"

namespace qm {

// An action without duration: does its work in update() on its first step, then is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void advanceTo(double time) override;

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
};

}  // namespace qm
