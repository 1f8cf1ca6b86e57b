/*
 * Bounds each frame length and remembers whether the previous one was replaced.
 */
#include "game/platform/GameFrameLength.h"

#include <cmath>

#include "engine/base/Log.h"

float GameFrameLength::admit(float dt) {
    if (std::isfinite(dt) && dt <= kLongestFrame) {
        replacing_ = false;
        return dt > 0.0f ? dt : 0.0f;
    }
    // NaN fails this comparison too, so it falls through to 0, while 5000 becomes 3600.
    const float admitted = dt > kLongestFrame ? kLongestFrame : 0.0f;
    if (!replacing_) {
        qm::log("### activity: a frame of %g s runs as %g s ###", static_cast<double>(dt),
                static_cast<double>(admitted));
    }
    replacing_ = true;
    return admitted;
}
