#pragma once

#include "engine/actions/ActionInterval.h"

namespace qm {

// Runs a copy of `action` `times` times back to back (see Action.h). create() gives null for a
// null action.
//
// A step plays out at most kMaxRoundsPerStep whole rounds; one that covers more skips the rounds
// before the last kMaxRoundsPerStep of them without playing them (what skipped rounds of a "by"
// action would have added is not added), so no count of rounds makes a step long.
class Repeat : public ActionInterval {
public:
    static constexpr unsigned kMaxRoundsPerStep = 4096;

    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;
    RefPtr<Action> clone() const override;

private:
    // The rounds that `time` seconds after the start complete, at most times_.
    unsigned roundsCompleteAt(double time, bool complete) const;

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned finishedRounds_ = 0;
    bool running_ = false;
};

}  // namespace qm
