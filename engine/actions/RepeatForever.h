#pragma once

#include "engine/actions/Action.h"

namespace qm {

// Runs a copy of `action` again and again, handing leftover time on to the next round; never done.
// create() gives null for a null action.
class RepeatForever : public Action {
public:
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
