/*
 * Captures the target's opacity at the start, then blends in float from it to the end value on
 * update.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/actions/Interpolate.h"
#include "engine/scene/Node.h"

namespace qm {

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

FadeTo::FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getOpacity();
    }
}

void FadeTo::update(float t) {
    if (Node* target = getTarget()) {
        const float value = interpolate(static_cast<float>(start_), static_cast<float>(end_), t);
        // A plain cast would truncate: halfway from 0 to 255 is 127.5, which lround turns into
        // 128.
        target->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
    }
}

RefPtr<Action> FadeTo::clone() const {
    return create(getDuration(), end_);
}

}  // namespace qm
