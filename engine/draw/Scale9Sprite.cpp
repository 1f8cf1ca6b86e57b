/*
 * Draws a picture as a grid of up to nine quads whose borders keep their size while the middle
 * stretches. The creation functions all end in createWithSpriteFrame, so frame_ is set for every
 * sprite they return. Nothing is cached: each draw calls getLocalQuads, which lays out both axes
 * with layoutAxis from the current size and insets, so a change of either shows on the next draw.
 */
#include "engine/draw/Scale9Sprite.h"

#include <algorithm>
#include <array>

#include "engine/draw/DrawUtils.h"
#include "engine/draw/GLProgram.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/draw/TextureCache.h"
#include "engine/render/Renderer.h"

namespace qm {

namespace {

// Three spans of one axis: picture borders and centre, and how long each is drawn.
struct Axis {
    std::array<float, 4> source;  // cut positions in the picture, 0 .. picture length
    std::array<float, 4> target;  // the same positions in the node, 0 .. content length
};

Axis layoutAxis(float picture, float startBorder, float endBorder, float length) {
    // The start border is limited first and the end border to what remains, so the cuts never
    // cross, even for insets that reach outside the picture.
    startBorder = std::clamp(startBorder, 0.0f, picture);
    endBorder = std::clamp(endBorder, 0.0f, picture - startBorder);
    length = std::max(0.0f, length);
    float drawnStart = startBorder;
    float drawnEnd = endBorder;
    const float borders = startBorder + endBorder;
    if (length < borders && borders > 0.0f) {
        // Borders of 10 and 10 drawn in a length of 10 become 5 and 5, putting both inner cuts at
        // 5 and leaving no centre.
        drawnStart = startBorder * length / borders;
        drawnEnd = length - drawnStart;
    }
    // For a picture of 30 with borders of 10 and a length of 50, the source cuts are 0, 10, 20, 30
    // and the target cuts 0, 10, 40, 50: the centre stretches from 10 to 30.
    return {{0.0f, startBorder, picture - endBorder, picture},
            {0.0f, drawnStart, std::max(drawnStart, length - drawnEnd), length}};
}

}  // namespace

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = TextureCache::shared().addImage(file);
    if (texture == nullptr) {
        return nullptr;
    }
    const Rect used =
        rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Vec2(), texture->getContentSize());
    return createWithSpriteFrame(SpriteFrame::create(texture, used), capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // A null frame ends here, so the constructor can use its frame without checking.
    return frame != nullptr ? make<Scale9Sprite>(frame, capInsets) : nullptr;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName(name), capInsets);
}

Scale9Sprite::Scale9Sprite(SpriteFrame* frame, const Rect& capInsets) : frame_(frame) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Reads frame_, which the initializer list has already set.
    setCapInsets(capInsets);
    Node::setContentSize(frame->getRect().size);
}

void Scale9Sprite::setContentSize(Size size) {
    // A negative side becomes 0, and getLocalQuads then returns no quads.
    Node::setContentSize(Size(std::max(0.0f, size.width), std::max(0.0f, size.height)));
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    const Size picture = frame_->getRect().size;
    // Both sides must be positive; if one is not, the whole rect is replaced. A 30 by 60 picture
    // then gets insets (10, 20, 10, 20).
    insets_ = insets.size.width > 0 && insets.size.height > 0
                  ? insets
                  : Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3);
}

std::vector<Quad> Scale9Sprite::getLocalQuads() const {
    const Size picture = frame_->getRect().size;
    const Size size = getContentSize();
    const Axis x = layoutAxis(picture.width, insets_.minX(), picture.width - insets_.maxX(), size.width);
    // Picture rows run down from the top; node rows up from the bottom.
    const Axis y = layoutAxis(picture.height, insets_.minY(), picture.height - insets_.maxY(), size.height);
    const Color4B color = displayedColor4B(*this);
    std::vector<Quad> quads;
    for (int row = 2; row >= 0; --row) {  // picture row 2 is the bottom border
        for (int col = 0; col < 3; ++col) {
            const float w = x.target[col + 1] - x.target[col];
            const float h = y.target[row + 1] - y.target[row];
            // Drops spans with nothing to draw or no pixels to draw from, such as the left column
            // when the insets start at x = 0.
            if (w <= 0.0f || h <= 0.0f || x.source[col + 1] <= x.source[col] ||
                y.source[row + 1] <= y.source[row]) {
                continue;
            }
            const Rect part(x.source[col], y.source[row], x.source[col + 1] - x.source[col],
                            y.source[row + 1] - y.source[row]);
            // Flips the row: at height 50 with a top border of 10, row 0 is placed at y = 40 and
            // row 2 at y = 0.
            const Rect placed(x.target[col], size.height - y.target[row + 1], w, h);
            quads.push_back(makeQuad(placed, frame_->texCoordsFor(part), color));
        }
    }
    return quads;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    QuadsCommand command;
    command.texture = frame_->getTexture();
    command.blend = blend_;
    command.program = GLProgram::positionTextureColor();
    command.globalZ = getGlobalZOrder();
    // All parts come from one texture and share the blend mode, so a single command carries them.
    for (const Quad& quad : getLocalQuads()) {
        command.quads.push_back(transformQuad(quad, worldTransform));
    }
    renderer.submit(std::move(command));
}

}  // namespace qm
