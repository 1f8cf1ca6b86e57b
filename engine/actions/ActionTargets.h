#pragma once

#include "engine/base/Geometry.h"

namespace qm {

// Straight-line blend from a to b; at t >= 1 exactly b, so actions end on their target values.
inline float interpolate(float a, float b, float t) {
    return t >= 1.0f ? b : a + (b - a) * t;
}

inline Vec2 interpolate(Vec2 a, Vec2 b, float t) {
    return {interpolate(a.x, b.x, t), interpolate(a.y, b.y, t)};
}

// A node whose drawing follows a percentage (0-100), driven by ProgressTo and ProgressFromTo.
class ProgressTarget {
public:
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;

protected:
    ProgressTarget() = default;
    ProgressTarget(const ProgressTarget&) = default;
    ProgressTarget& operator=(const ProgressTarget&) = default;
    ~ProgressTarget() = default;
};

}  // namespace qm
