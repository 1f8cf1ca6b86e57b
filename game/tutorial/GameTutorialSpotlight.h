#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/ClippingNode.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"

// The tutorial's highlight of one thing on screen: the whole screen dimmed except a hole, the guide's
// frame around the hole and, on request, the language's hint picture. It is added at the origin of a
// full-screen parent, so the hole is in that parent's space. The pointing hands that go with it are
// made here too, because the HUD, the board and the shop all use the same hand.
class GameTutorialSpotlight : public qm::Node {
public:
    // `screen` is the size of the dimmed area, which starts at the visible origin (the screen's bottom
    // left in the full-screen parent); the frame stands `frameBleed` beyond the hole above and below.
    static qm::RefPtr<GameTutorialSpotlight> create(qm::Rect hole, qm::Size screen, float frameBleed = 0.0f);

    // The picture "tutorial/<name>_<language code>.png", scaled to the screen, at z-order 10; none
    // when the language has no such picture.
    qm::Sprite* fnAddHint(const std::string& name, qm::Vec2 anchor, qm::Vec2 position);

    // Draws the whole highlight at a global z-order: the clipping draws its own dimmed content, so
    // each drawn part carries the order itself.
    void fnSetDrawOrder(float globalZ);

    // Takes a spotlight and the hand that goes with it off the screen and forgets them.
    static void fnRemove(qm::RefPtr<GameTutorialSpotlight>& spotlight, qm::RefPtr<qm::Sprite>& hand);

    // The pointing hand "hand.png" scaled to the screen; none without the frame.
    static qm::RefPtr<qm::Sprite> fnCreateHand();
    // Waves the hand for ever: to 45 degrees and back, half a second each way.
    static void fnWave(qm::Node* hand);

    const qm::Rect& getHole() const { return hole_; }
    qm::ClippingNode* getClipping() const { return clipping_.get(); }
    qm::Scale9Sprite* getFrame() const { return frame_.get(); }
    qm::Sprite* getHint() const { return hint_.get(); }

protected:
    GameTutorialSpotlight(qm::Rect hole, qm::Size screen, float frameBleed);

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    qm::Rect hole_;
    qm::RefPtr<qm::ClippingNode> clipping_;
    qm::RefPtr<qm::Scale9Sprite> frame_;
    qm::RefPtr<qm::Sprite> hint_;
};
