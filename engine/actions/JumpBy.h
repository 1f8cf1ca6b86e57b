#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace qm {

// Moves the target by `delta` in `jumps` parabolic hops of `height` above the straight path.
class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    JumpBy(float duration, Vec2 delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    float height() const { return height_; }
    int jumps() const { return jumps_; }

    Vec2 start_;
    Vec2 end_;

private:
    Vec2 delta_;
    float height_;
    int jumps_;
};

}  // namespace qm
