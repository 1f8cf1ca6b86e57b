/*
 * Draws a cut-out of a sprite as a single quad. The setters just clamp and store values; the work
 * happens on each draw, when getShownFraction turns percentage, rate and midpoint into a rectangle
 * of fractions, getLocalQuads cuts that rectangle out of the sprite's own quad, and draw moves the
 * result to world space and submits it. The sprite is held by reference and not added as a child,
 * so it serves as a source of geometry, texture and blend mode.
 */
#include "engine/draw/ProgressTimer.h"

#include <algorithm>

#include "engine/draw/DrawUtils.h"
#include "engine/draw/GLProgram.h"
#include "engine/render/Renderer.h"

namespace qm {

namespace {

// The window [min, max] of one axis: `shown` long, centred on `mid`, pushed inside [0, 1].
std::pair<float, float> window(float mid, float shown) {
    float lo = mid - shown / 2;
    float hi = mid + shown / 2;
    // Moving both ends by the same amount keeps the length: mid 0 and shown 0.4 give -0.2..0.2,
    // which becomes 0..0.4.
    if (lo < 0.0f) {
        hi -= lo;
        lo = 0.0f;
    }
    if (hi > 1.0f) {
        lo -= hi - 1.0f;
        hi = 1.0f;
    }
    // With shown at most 1 the shifts already fit the window; the clamp catches rounding at the
    // ends.
    return {std::max(0.0f, lo), std::min(1.0f, hi)};
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

// A point of the quad at fractions (u, v) of its width and height (bilinear).
Vertex pointOf(const Quad& q, float u, float v) {
    const Vertex& bl = q.vertices[Quad::BOTTOM_LEFT];
    const Vertex& br = q.vertices[Quad::BOTTOM_RIGHT];
    const Vertex& tl = q.vertices[Quad::TOP_LEFT];
    const Vertex& tr = q.vertices[Quad::TOP_RIGHT];
    // Starting from a corner fills the fields that are not interpolated; getLocalQuads overwrites
    // the colour afterwards.
    Vertex out = bl;
    out.position = lerp(lerp(bl.position, br.position, u), lerp(tl.position, tr.position, u), v);
    out.texCoords = lerp(lerp(bl.texCoords, br.texCoords, u), lerp(tl.texCoords, tr.texCoords, u), v);
    return out;
}

}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    return sprite != nullptr ? make<ProgressTimer>(sprite) : nullptr;
}

ProgressTimer::ProgressTimer(Sprite* sprite) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == nullptr) {
        return;
    }
    sprite_ = RefPtr<Sprite>(sprite);
    // The size is copied at this moment, so a sprite resized later must be set again for the
    // timer's box to follow.
    setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    rate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

Rect ProgressTimer::getShownFraction() const {
    const float alpha = percentage_ / 100.0f;
    if (type_ == Type::RADIAL) {
        return alpha > 0.0f ? Rect(0, 0, 1, 1) : Rect();
    }
    // Rate 1 at 25 % shows 0.25 of the axis and rate 0 shows all of it; rate 0.5 still shows half
    // at 0 %.
    const float shownX = (1.0f - rate_.x) + rate_.x * alpha;
    const float shownY = (1.0f - rate_.y) + rate_.y * alpha;
    // Reversed, the bar grows from the other side of the midpoint.
    const Vec2 mid = reverse_ ? Vec2(1.0f - midpoint_.x, 1.0f - midpoint_.y) : midpoint_;
    // With midpoint (0, 0.5), rate (1, 0) and 25 %, x runs 0..0.25 and y 0..1; reversed, mid.x is
    // 1 and x runs 0.75..1.
    const auto [x0, x1] = window(mid.x, shownX);
    const auto [y0, y1] = window(mid.y, shownY);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Quad> ProgressTimer::getLocalQuads() const {
    const Rect f = getShownFraction();
    if (!sprite_ || !sprite_->getSpriteFrame() || f.size.width <= 0.0f || f.size.height <= 0.0f) {
        return {};
    }
    Quad whole = sprite_->getLocalQuad();
    const Color4B color = displayedColor4B(*this);
    Quad part;
    // Positions and texture coordinates are cut at the same fractions, so the picture is cropped
    // and not squeezed.
    part.vertices[Quad::BOTTOM_LEFT] = pointOf(whole, f.minX(), f.minY());
    part.vertices[Quad::BOTTOM_RIGHT] = pointOf(whole, f.maxX(), f.minY());
    part.vertices[Quad::TOP_LEFT] = pointOf(whole, f.minX(), f.maxY());
    part.vertices[Quad::TOP_RIGHT] = pointOf(whole, f.maxX(), f.maxY());
    // The picture keeps its place in the sprite's box, which is also the timer's box.
    for (Vertex& v : part.vertices) {
        v.color = color;
    }
    return {part};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    std::vector<Quad> quads = getLocalQuads();
    // A non-empty result also proves that sprite_ is set, which the lines below rely on.
    if (quads.empty()) {
        return;
    }
    QuadsCommand command;
    command.texture = sprite_->getTexture();
    command.blend = sprite_->getBlendFunc();
    command.program = GLProgram::positionTextureColor();
    command.globalZ = getGlobalZOrder();
    for (const Quad& quad : quads) {
        command.quads.push_back(transformQuad(quad, worldTransform));
    }
    renderer.submit(std::move(command));
}

}  // namespace qm
