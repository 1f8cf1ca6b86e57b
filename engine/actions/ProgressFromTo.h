#pragma once

#include "engine/actions/ActionInterval.h"

namespace qm {

class ProgressTarget;

// Drives the percentage of a ProgressTarget node from `from` to `to`. On a node that is not a
// ProgressTarget it does nothing.
class ProgressFromTo : public ActionInterval {
public:
    static RefPtr<ProgressFromTo> create(float duration, float from, float to);
    ProgressFromTo(float duration, float from, float to);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    ProgressTarget* progressTarget() const { return progress_; }

    float from_;
    float to_;

private:
    ProgressTarget* progress_ = nullptr;
};

}  // namespace qm
