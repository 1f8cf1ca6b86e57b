#pragma once

#include "engine/actions/JumpBy.h"

namespace qm {

// Jumps the target to `position` in `jumps` hops of `height`.
class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
    JumpTo(float duration, Vec2 position, float height, int jumps);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

private:
    Vec2 position_;
};

}  // namespace qm
