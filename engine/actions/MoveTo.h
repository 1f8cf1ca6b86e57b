#pragma once

#include "engine/actions/MoveBy.h"

namespace qm {

// Moves the target to `position` from where it is when the action starts.
class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    MoveTo(float duration, Vec2 position);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

private:
    Vec2 position_;
};

}  // namespace qm
