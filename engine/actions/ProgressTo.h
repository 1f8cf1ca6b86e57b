#pragma once

#include "engine/actions/ProgressFromTo.h"

namespace qm {

// Drives the percentage of a ProgressTarget node from its value at the start to `percentage`.
class ProgressTo : public ProgressFromTo {
public:
    static RefPtr<ProgressTo> create(float duration, float percentage);
    ProgressTo(float duration, float percentage);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
};

}  // namespace qm
