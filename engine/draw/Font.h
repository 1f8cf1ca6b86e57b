#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace qm {

class Texture2D;

// One glyph as a label places it. Lengths are in points; `offset` goes from the pen position on the
// baseline to the bitmap's top-left corner (x to the right, y up, so a letter standing on the
// baseline has a positive offset.y equal to its height).
struct FontLetter {
    float advance = 0.0f;
    Vec2 offset;
    Size size;         // empty for blank glyphs such as the space
    Rect textureRect;  // pixels in the page, y down from the page's top-left corner
    int page = 0;
};

// A source of glyphs for labels: a TrueType face at one size (FontAtlas) or a bitmap font (BMFont).
class Font : public Ref {
public:
    // False when the font has no glyph for the code point (the label skips it).
    virtual bool getLetter(char32_t code, FontLetter& out) = 0;
    // The glyph's outline `outlineSize` pixels wide; false when the font cannot outline it.
    virtual bool getOutlineLetter(char32_t /*code*/, int /*outlineSize*/, FontLetter& /*out*/) {
        return false;
    }
    // Extra pen movement between two neighbouring code points (usually negative or zero).
    virtual float getKerning(char32_t left, char32_t right) = 0;
    // Distance between the baselines of two lines.
    virtual float getLineHeight() const = 0;
    // Distance from a line's top to its baseline.
    virtual float getAscender() const = 0;
    // The page's texture, null when the page has none (headless fonts without a texture).
    virtual Texture2D* getPageTexture(int page) = 0;

protected:
    Font() = default;
};

}  // namespace qm
