#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Texture2D.h"

namespace qm {

// A picture inside a texture.
//
// The rect is in texture pixels, y down from the top-left, with the picture's own width and height.
// A rotated frame is stored turned a quarter clockwise in the texture, so it covers rect.size.height
// pixels across and rect.size.width down from rect.origin. The offset moves the trimmed picture's
// centre from the centre of the original (untrimmed) picture, in points, y up.
class SpriteFrame : public Ref {
public:
    // None without a texture.
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect);
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                                      Size originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The pixels the frame covers in the texture (width and height swapped when rotated).
    Rect getTextureRegion() const;

    // Texture coordinates of the corners (bottom-left, bottom-right, top-left, top-right) of a part
    // of the picture: `part` in picture pixels, y down from the picture's top-left.
    std::array<Vec2, 4> texCoordsFor(const Rect& part) const;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace qm
