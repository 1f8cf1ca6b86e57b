#include "engine/draw/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/Sprite.h"

namespace qm {

RefPtr<Animate> Animate::create(Animation* animation) {
    return animation != nullptr ? make<Animate>(animation) : nullptr;
}

// The animation must not be null, because its duration is read for the base class; create checks
// this.
Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation_(animation) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    original_ = sprite_ != nullptr ? RefPtr<SpriteFrame>(sprite_->getSpriteFrame()) : nullptr;
    // No frame has index -1, so the first update always sets one.
    shown_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (sprite_ == nullptr || frames.empty()) {
        return;
    }
    const std::size_t count = frames.size();
    const double loops = std::max(1u, animation_->getLoops());
    int index = static_cast<int>(count) - 1;
    if (t < 1.0f) {
        // The small epsilon keeps a frame boundary reached by rounding on the later frame.
        const double position = static_cast<double>(t) * static_cast<double>(count) * loops + 1e-6;
        // The round count can pass 32 bits (billions of loops): the frame is taken in double, where
        // whole numbers stay exact, not through a 32-bit size_t.
        index = static_cast<int>(std::fmod(std::floor(position), static_cast<double>(count)));
    }
    if (index != shown_) {
        shown_ = index;
        sprite_->setSpriteFrame(frames[static_cast<std::size_t>(index)].get());
    }
    if (t >= 1.0f && animation_->getRestoreOriginalFrame() && original_) {
        sprite_->setSpriteFrame(original_.get());
    }
}

void Animate::stop() {
    sprite_ = nullptr;
    original_ = nullptr;
    ActionInterval::stop();
}

RefPtr<Action> Animate::clone() const {
    return create(animation_.get());
}

}  // namespace qm
