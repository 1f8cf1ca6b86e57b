#pragma once

#include "engine/actions/Action.h"
#include "engine/draw/Animation.h"

namespace qm {

class Sprite;

// Plays an animation on a sprite: over frames × delay × loops seconds, frame k of a round is shown
// from k × delay after the round's start; at the end the last frame stays (or, with the animation's
// restore option, the frame the sprite had when the action started comes back). On a target that is
// no sprite it only takes its time.
class Animate : public ActionInterval {
public:
    // None without an animation.
    static RefPtr<Animate> create(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;
    Animation* getAnimation() const { return animation_.get(); }

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    explicit Animate(Animation* animation);

private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace qm
