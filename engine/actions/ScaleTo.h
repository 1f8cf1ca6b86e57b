#pragma once

#include "engine/actions/ActionInterval.h"

namespace qm {

// Scales the target to (sx, sy) from its scale when the action starts.
class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float sx, float sy);
    ScaleTo(float duration, float sx, float sy);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    float endX_;
    float endY_;
    float startX_ = 1.0f;
    float startY_ = 1.0f;
};

}  // namespace qm
