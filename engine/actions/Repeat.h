#pragma once

#include "engine/actions/ActionInterval.h"

namespace qm {

// Runs a copy of `action` `times` times back to back (see Action.h). create() gives null for a
// null action.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;
    RefPtr<Action> clone() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned finishedRounds_ = 0;
    bool running_ = false;
};

}  // namespace qm
