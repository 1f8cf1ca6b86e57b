#pragma once

#include "engine/actions/BezierBy.h"

namespace qm {

// Moves the target along a cubic Bezier path from its position at the start through the given
// control points to the end point, all in the target's parent space.
class BezierTo : public BezierBy {
public:
    static RefPtr<BezierTo> create(float duration, const BezierConfig& config);
    BezierTo(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
};

}  // namespace qm
