/*
 * Holds the ordered frames and timing that Animate plays, along with the loop count and restore
 * option.
 */
#include "engine/draw/Animation.h"

#include "engine/draw/SpriteFrameCache.h"

namespace qm {

RefPtr<Animation> Animation::create() {
    return make<Animation>();
}

RefPtr<Animation> Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                                    float delayPerUnit, unsigned loops) {
    RefPtr<Animation> animation = create();
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // Null frames are dropped, so the list holds only real ones and a failed cache lookup adds no
    // playing time.
    if (frame != nullptr) {
        frames_.emplace_back(frame);
    }
}

void Animation::addSpriteFrameWithFileName(const std::string& frameName) {
    addSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName(frameName));
}

float Animation::getDuration() const {
    // Four frames at 0.1 seconds with 2 loops give 0.8 seconds; no frames or zero loops give 0.
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

}  // namespace qm
