#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

// Base of the play field: a node over the visible screen, anchored bottom-left at the origin, with a
// frame node that holds the field's cells.
class GamePlayBase : public qm::Node {
public:
    // Removes the frame node from its parent and forgets the frame and its background.
    virtual void fnDestroy();
    // Only tests whether the touch lies in the frame's bounding box.
    virtual void fnTouchBegin(qm::Touch* touch);
    virtual void fnTouchMove(qm::Touch* /*touch*/) {}
    virtual void fnTouchEnd(qm::Touch* /*touch*/) {}

    // Replaces the frame node by a new one, anchor middle, at pos with the size; a non-empty image
    // adds a scale-9 background of that size under the frame's children.
    void fnCreateParent(qm::Vec2 pos, qm::Size size, const std::string& image, qm::Rect capInsets);

    qm::Node* getFrameNode() const { return frameNode_.get(); }
    qm::Scale9Sprite* getFrameBackground() const { return frameBackground_.get(); }

protected:
    GamePlayBase();

    qm::RefPtr<qm::Node> frameNode_;
    qm::RefPtr<qm::Scale9Sprite> frameBackground_;
};
