#pragma once

#include "engine/actions/RotateBy.h"

namespace qm {

// Turns the target to `degrees` the short way round: the start angle is first brought into
// (-360, 360) and the turn is at most 180 degrees either way; the rotation ends at exactly
// `degrees`. A turn of 360 degrees by a RotateBy followed by RotateTo(0, 0) thus resets the
// rotation to 0 without a visible jump.
class RotateTo : public RotateBy {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    float degrees_;
};

}  // namespace qm
