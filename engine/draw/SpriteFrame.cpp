#include "engine/draw/SpriteFrame.h"

namespace qm {

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                                        Size originalSize) {
    if (texture == nullptr) {
        return nullptr;
    }
    return make<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize)
    : texture_(texture), rect_(rect), rotated_(rotated), offset_(offset), originalSize_(originalSize) {}

Rect SpriteFrame::getTextureRegion() const {
    return rotated_ ? Rect(rect_.origin, Size(rect_.size.height, rect_.size.width)) : rect_;
}

std::array<Vec2, 4> SpriteFrame::texCoordsFor(const Rect& part) const {
    const float texW = static_cast<float>(texture_->getPixelsWide());
    const float texH = static_cast<float>(texture_->getPixelsHigh());
    // A picture point (x right, y down) to texture pixels; rotated frames are turned a quarter
    // clockwise in the texture, so the picture's left edge lies along the region's top.
    const auto toTexture = [&](float x, float y) {
        const Vec2 p = rotated_ ? Vec2(rect_.origin.x + (rect_.size.height - y), rect_.origin.y + x)
                                : Vec2(rect_.origin.x + x, rect_.origin.y + y);
        return Vec2(p.x / texW, p.y / texH);
    };
    return {toTexture(part.minX(), part.maxY()), toTexture(part.maxX(), part.maxY()),
            toTexture(part.minX(), part.minY()), toTexture(part.maxX(), part.minY())};
}

}  // namespace qm
