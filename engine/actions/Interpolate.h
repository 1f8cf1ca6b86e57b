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

}  // namespace qm
