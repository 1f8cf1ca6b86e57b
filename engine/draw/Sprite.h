#pragma once

#include <string>

#include "engine/draw/SpriteFrame.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/Node.h"

namespace qm {

class GLProgram;

// A node that draws one picture: a sprite frame (an atlas frame, or a rect of a texture). The
// content size is the frame's original (untrimmed) size, the anchor is the middle, and the trimmed
// picture sits in that box moved by the frame's offset. Colour and opacity tint the picture.
class Sprite : public Node {
public:
    // An empty sprite: no picture, draws nothing until it gets a frame.
    static RefPtr<Sprite> create();
    // The whole image of a PNG, asset-relative or absolute, through the texture cache. None for a
    // missing or undecodable file.
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> create(const std::string& file, const Rect& rect);
    // The image's polygon outline. This engine draws the outline's bounding quad, which is the whole
    // image: the same size, anchor and texture coordinates as create(file), at the cost of filling
    // the transparent corners. The outline parameters are accepted for the callers' sake.
    static RefPtr<Sprite> createWithPolygon(const std::string& file, float epsilon = 2.0f,
                                            float alphaThreshold = 0.05f);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    // None when the sprite-frame cache has no frame of that name.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);

    void setSpriteFrame(SpriteFrame* frame);
    // Does nothing when the cache has no frame of that name.
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // Shows another rect of the current texture (pixels, y down), untrimmed: the content size becomes
    // the rect's size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    Rect getTextureRect() const { return frame_ ? frame_->getRect() : Rect(); }
    bool isTextureRectRotated() const { return frame_ && frame_->isRotated(); }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Mirrors the picture inside the content box (the frame's offset is mirrored too).
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    // None draws with the standard position-texture-colour program.
    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return program_.get(); }

    // The picture's quad in node space with the displayed colour; positions all zero without a frame.
    Quad getLocalQuad() const;
    // Where the trimmed picture sits in node space.
    Rect getPictureRect() const;

    // Submits the quad in world space.
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    Sprite();

private:
    RefPtr<SpriteFrame> frame_;
    BlendFunc blend_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    RefPtr<GLProgram> program_;
};

}  // namespace qm
