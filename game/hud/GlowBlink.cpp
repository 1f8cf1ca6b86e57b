/*
 * Computes a glow's blink opacity from its age alone and keeps no per-frame state, so skipped or
 * repeated frames cannot make it drift. The start call stores the node, clock and peaks, and each
 * later pose derives the opacities afresh from them.
 */
#include "game/hud/GlowBlink.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionTargets.h"

namespace {

constexpr double kRise = 0.5;
constexpr double kHold = 0.5;
constexpr double kFall = 1.0;
constexpr double kRest = 0.5;
constexpr double kRound = kRise + kHold + kFall + kRest;

// Progress 0..1 through a part of `duration` at `time` into it; a time within the action epsilon
// of the end counts as the end, as an action's step does.
float progress(double time, double duration) {
    return time >= duration - qm::kActionTimeEpsilon ? 1.0f : static_cast<float>(time / duration);
}

std::uint8_t fade(float from, float to, float t) {
    return static_cast<std::uint8_t>(std::lround(qm::interpolate(from, to, t)));
}

}  // namespace

std::uint8_t GlowBlink::opacityAt(double age, std::uint8_t peak) {
    const double rounds = std::floor((age + qm::kActionTimeEpsilon) / kRound);
    // The epsilon above can begin a round just before its nominal time, which would leave a
    // slightly negative remainder here, hence the clamp. With peak 200, age 0.25 is halfway from
    // 50 and gives 125, while age 2.75 is 0.25 into round two and gives 100.
    const double time = std::max(0.0, age - rounds * kRound);
    const float from = rounds < 1.0 ? static_cast<float>(kStartOpacity) : 0.0f;
    if (time < kRise) {
        return fade(from, peak, progress(time, kRise));
    }
    if (time < kRise + kHold) {
        return peak;
    }
    if (time < kRise + kHold + kFall) {
        return fade(peak, 0.0f, progress(time - kRise - kHold, kFall));
    }
    return 0;
}

void GlowBlink::start(qm::Node& glow, double now, std::uint8_t glowPeak, std::uint8_t childPeak) {
    glow_ = qm::RefPtr<qm::Node>(&glow);
    startedAt_ = now;
    glowPeak_ = glowPeak;
    childPeak_ = childPeak;
    glow.setVisible(true);
    pose(now);
}

void GlowBlink::pose(double now) const {
    if (!glow_) {
        return;
    }
    // A clock reading before the start counts as age 0.
    const double age = std::max(0.0, now - startedAt_);
    glow_->setOpacity(opacityAt(age, glowPeak_));
    const std::uint8_t childOpacity = opacityAt(age, childPeak_);
    for (qm::Node* child : glow_->getChildren()) {
        child->setOpacity(childOpacity);
    }
}
