#pragma once

#include <string>
#include <vector>

#include "engine/draw/SpriteFrame.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/Node.h"

namespace qm {

// A picture cut in nine by cap insets and stretched to any size: the corners keep their size, the
// edges stretch along one axis and the centre along both.
//
// The cap insets are the centre part of the picture, in picture pixels, y down from its top-left:
// left width = insets.x, top height = insets.y, right width = picture width - insets.maxX(), bottom
// height = picture height - insets.maxY(). Zero-sized insets take the middle third of each side.
// When the size is smaller than the two borders of an axis, both borders shrink in proportion and
// the centre vanishes. The anchor is the middle; the content size starts as the picture's size.
class Scale9Sprite : public Node {
public:
    // A rect of a PNG (a zero rect takes the whole image); none for a missing or undecodable file.
    static RefPtr<Scale9Sprite> create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static RefPtr<Scale9Sprite> createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    // None when the sprite-frame cache has no frame of that name.
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& name, const Rect& capInsets);

    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setContentSize(Size size) override;
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return insets_; }
    // The picture's own size.
    Size getOriginalSize() const { return frame_->getRect().size; }
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The quads of the current size in node space, row by row from the bottom, left to right; parts
    // of zero size are left out.
    std::vector<Quad> getLocalQuads() const;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    Scale9Sprite(SpriteFrame* frame, const Rect& capInsets);

private:
    RefPtr<SpriteFrame> frame_;
    Rect insets_;
    BlendFunc blend_;
};

}  // namespace qm
