/*
 * Moves one fish node across the board's area in an endless chain of swims. startSwim draws one
 * swim's random numbers and sets the node's scale and rotation, and poseAt works out position and
 * opacity from them and the clock. startSwim touches neither position nor opacity, so a pose has
 * to follow it, as it does in restart and poseAt.
 */
#include "game/board/FishSwim.h"

#include <cmath>
#include <numbers>

#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "game/toolkit/GameMath.h"

namespace {

// The swim's share of its duration spent fading in, and the share at which it starts to fade out.
constexpr float kFadeInShare = 0.2f;
constexpr float kFadeOutShare = 0.8f;

float draw(int low, int high) {
    return static_cast<float>(qm::Random::decorationUniform(low, high));
}

// The sine ease in and out of a fraction of the swim.
float eased(float t) {
    return 0.5f * (1.0f - std::cos(t * std::numbers::pi_v<float>));
}

}  // namespace

FishSwim::FishSwim(qm::Node* fish, qm::Size area, double now) : fish_(fish), area_(area) {
    restart(now);
}

void FishSwim::restart(double now) {
    startSwim(now);
    poseAt(now);
}

void FishSwim::startSwim(double start) {
    start_ = start;
    const int width = static_cast<int>(area_.width);
    const int height = static_cast<int>(area_.height);
    // Half the width before scaling, used as the distance past the edge at both ends; the scale
    // drawn below is 0.5 to 1.
    const float h = fish_->getContentSize().width / 2.0f;
    switch (qm::Random::decorationUniform(1, 4)) {
        case 1:
            from_ = qm::Vec2(-h, draw(0, height));
            to_ = qm::Vec2(area_.width + h, draw(0, height));
            break;
        case 2:
            from_ = qm::Vec2(draw(0, width), area_.height + h);
            to_ = qm::Vec2(draw(0, width), -h);
            break;
        case 3:
            from_ = qm::Vec2(area_.width + h, draw(0, height));
            to_ = qm::Vec2(-h, draw(0, height));
            break;
        default:
            from_ = qm::Vec2(draw(0, width), -h);
            to_ = qm::Vec2(draw(0, width), area_.height + h);
            break;
    }
    // A duration of 6 to 10 and a wait of 0 to 4, in the unit of `now`. The loop in poseAt ends
    // because no swim has length zero.
    duration_ = draw(600, 1000) / 100.0f;
    wait_ = draw(0, 400) / 100.0f;
    peak_ = static_cast<std::uint8_t>(qm::Random::decorationUniform(10, 40));
    fish_->setScale(draw(50, 100) / 100.0f);
    fish_->setRotation(GameMath::fnDegreeOfPointInPoint(from_, to_));
}

void FishSwim::poseAt(double now) {
    // Swims that ended meanwhile hand on at their exact end.
    while (now >= start_ + static_cast<double>(wait_) + static_cast<double>(duration_)) {
        startSwim(start_ + static_cast<double>(wait_) + static_cast<double>(duration_));
    }
    const auto swum = static_cast<float>(now - start_) - wait_;
    // During the wait the fish stands at from_ with opacity 0.
    const float t = swum <= 0.0f ? 0.0f : eased(swum / duration_);
    fish_->setPosition(from_ + (to_ - from_) * t);
    float opacity = static_cast<float>(peak_);
    // t is the eased share of the path, not of the time: it reaches 0.2 after about 30% of the
    // duration. With a peak of 40, t = 0.1 gives opacity 20.
    if (t < kFadeInShare) {
        opacity *= t / kFadeInShare;
    } else if (t > kFadeOutShare) {
        opacity *= (1.0f - t) / (1.0f - kFadeOutShare);
    }
    fish_->setOpacity(static_cast<std::uint8_t>(std::lround(opacity)));
}
