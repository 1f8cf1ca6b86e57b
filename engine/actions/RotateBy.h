#pragma once

#include "engine/actions/ActionInterval.h"

namespace qm {

// Turns the target by `degrees` (clockwise for positive values) from its rotation at the start.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    RotateBy(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    float start_ = 0.0f;
    float end_ = 0.0f;

private:
    float degrees_;
};

}  // namespace qm
