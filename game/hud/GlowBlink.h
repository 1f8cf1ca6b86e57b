// The endless blink of a permanent buff button's glow, posed in closed form from the elapsed time
// when a frame is drawn, so a headless game computes none of it. A round lasts 2.5 s: up to the
// peak in 0.5 s (the first round from opacity 50, every later one from 0), held 0.5 s, down to 0 in
// 1 s, held 0.5 s. The glow blinks to its own peak, each of its children to the children's peak.
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class GlowBlink {
public:
    static constexpr std::uint8_t kStartOpacity = 50;

    // The opacity `age` seconds after the start (age 0 or more) of a blink up to `peak`.
    static std::uint8_t opacityAt(double age, std::uint8_t peak);

    // From now on, `glow` blinks to glowPeak and its children to childPeak; it shows at once.
    void start(qm::Node& glow, double now, std::uint8_t glowPeak, std::uint8_t childPeak);
    bool started() const { return glow_ != nullptr; }
    void pose(double now) const;

private:
    qm::RefPtr<qm::Node> glow_;
    double startedAt_ = 0.0;
    std::uint8_t glowPeak_ = 0;
    std::uint8_t childPeak_ = 0;
};
