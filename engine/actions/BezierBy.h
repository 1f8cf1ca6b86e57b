#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace qm {

// The two control points and the end point of a cubic Bezier path.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Moves the target along a cubic Bezier path whose points are offsets from its position at the
// start.
class BezierBy : public ActionInterval {
public:
    static RefPtr<BezierBy> create(float duration, const BezierConfig& config);
    BezierBy(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    const BezierConfig& config() const { return config_; }

    // The path in the target's parent space, fixed at the start.
    Vec2 start_;
    BezierConfig path_;

private:
    BezierConfig config_;
};

}  // namespace qm
