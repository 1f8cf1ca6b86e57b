/*
 * Builds sprites and turns a sprite's frame into one textured quad for the renderer. The factories
 * that take a file, texture or frame name narrow down to createWithSpriteFrame(), and a failed
 * lookup comes back as a null pointer. The frame then supplies the content size, the picture's
 * place in that box and the texture coordinates. draw() works the quad out again on each call, so
 * a new frame or flip needs no invalidation.
 */
#include "engine/draw/Sprite.h"

#include <utility>

#include "engine/draw/DrawUtils.h"
#include "engine/draw/GLProgram.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/draw/TextureCache.h"
#include "engine/render/Renderer.h"

namespace qm {

RefPtr<Sprite> Sprite::create() {
    return make<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    return createWithTexture(TextureCache::shared().addImage(file));
}

RefPtr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    return texture != nullptr ? createWithTexture(texture, rect) : nullptr;
}

RefPtr<Sprite> Sprite::createWithPolygon(const std::string& file, float /*epsilon*/,
                                         float /*alphaThreshold*/) {
    return create(file);
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    if (texture == nullptr) {
        return nullptr;
    }
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (texture == nullptr) {
        return nullptr;
    }
    // Zero offset and an original size equal to the rect's make the picture fill the content box
    // exactly.
    return createWithSpriteFrame(SpriteFrame::create(texture, rect, rotated, Vec2(), rect.size));
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return nullptr;
    }
    RefPtr<Sprite> sprite = make<Sprite>();
    sprite->setSpriteFrame(frame);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName(name));
}

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null keeps the current picture and size, so a name the cache does not know leaves the sprite
    // as it was.
    if (frame == nullptr) {
        return;
    }
    frame_ = RefPtr<SpriteFrame>(frame);
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName(name));
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    if (Texture2D* texture = getTexture()) {
        // Builds a new frame instead of changing the current one, which the cache or other sprites
        // may share.
        setSpriteFrame(SpriteFrame::create(texture, rect, rotated, Vec2(), untrimmedSize));
    }
}

void Sprite::setGLProgram(GLProgram* program) {
    program_ = RefPtr<GLProgram>(program);
}

Rect Sprite::getPictureRect() const {
    if (!frame_) {
        return {};
    }
    const Size content = getContentSize();
    const Size picture = frame_->getRect().size;
    // A copy, so that mirroring leaves the shared frame's offset alone.
    Vec2 offset = frame_->getOffset();
    if (flippedX_) {
        offset.x = -offset.x;
    }
    if (flippedY_) {
        offset.y = -offset.y;
    }
    // Content 100x80, picture 60x40 and offset (5, -10) give the origin (20 + 5, 20 - 10) = (25,
    // 10); flipped in x it is (15, 10).
    return {(content.width - picture.width) / 2 + offset.x, (content.height - picture.height) / 2 + offset.y,
            picture.width, picture.height};
}

Quad Sprite::getLocalQuad() const {
    if (!frame_) {
        return {};
    }
    const Rect& rect = frame_->getRect();
    std::array<Vec2, 4> uv = frame_->texCoordsFor(Rect(Vec2(), rect.size));
    if (flippedX_) {
        // The corners come as bottom-left, bottom-right, top-left, top-right, so swapping within
        // each row mirrors left and right. They are corners of the picture, not of the texture
        // region, so this holds for rotated frames too.
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flippedY_) {
        // Swaps the bottom row with the top one.
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    return makeQuad(getPictureRect(), uv, displayedColor4B(*this));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (!frame_) {
        return;
    }
    QuadsCommand command;
    command.texture = frame_->getTexture();
    command.blend = blend_;
    command.program = program_ ? program_.get() : GLProgram::positionTextureColor();
    command.globalZ = getGlobalZOrder();
    command.quads.push_back(transformQuad(getLocalQuad(), worldTransform));
    renderer.submit(std::move(command));
}

}  // namespace qm
