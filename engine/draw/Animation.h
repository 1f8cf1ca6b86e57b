#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/SpriteFrame.h"

namespace qm {

// Frames shown one after the other, each for `delayPerUnit` seconds, `loops` times.
class Animation : public Ref {
public:
    static RefPtr<Animation> create();
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                                    float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // Does nothing when the sprite-frame cache has no frame of that name.
    void addSpriteFrameWithFileName(const std::string& frameName);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    void setDelayPerUnit(float delay) { delay_ = delay; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Put the sprite's frame from before the animation back when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // frames × delay × loops.
    float getDuration() const;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    Animation() = default;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.0f;
    unsigned loops_ = 1;
    bool restore_ = false;
};

}  // namespace qm
