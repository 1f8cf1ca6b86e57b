#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace qm {

// A rasterised glyph: 8-bit coverage, rows top to bottom, with its pen metrics in pixels.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // pen position to the bitmap's left edge
    int top = 0;   // baseline to the bitmap's top edge (up is positive)
    float advance = 0.0f;
    std::vector<std::uint8_t> coverage;  // width * height bytes
};

// A TrueType face opened at one pixel size through FreeType.
class FontFreeType : public Ref {
public:
    // Opens the font file (an asset name or an absolute path) at `pixelSize`; null and a log line
    // when the file is missing, is not a font, or the size is not positive.
    static RefPtr<FontFreeType> create(const std::string& fontFile, float pixelSize);

    const std::string& getFontFile() const { return fontFile_; }
    float getPixelSize() const { return pixelSize_; }
    float getLineHeight() const { return lineHeight_; }
    float getAscender() const { return ascender_; }
    float getDescender() const { return descender_; }  // negative below the baseline

    bool hasGlyph(char32_t code) const;
    // Rasterises the glyph; with outlineSize > 0, its outline stroked that many pixels wide (the
    // bitmap then covers the glyph and its border). False when the face has no such glyph.
    bool renderGlyph(char32_t code, int outlineSize, GlyphBitmap& out) const;
    // Horizontal kerning between two code points in pixels; 0 when the face has none.
    float getKerning(char32_t left, char32_t right) const;

private:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    struct Face;
    FontFreeType(std::string fontFile, float pixelSize, std::unique_ptr<Face> face);
    ~FontFreeType() override;

    std::string fontFile_;
    float pixelSize_ = 0.0f;
    float lineHeight_ = 0.0f;
    float ascender_ = 0.0f;
    float descender_ = 0.0f;
    std::unique_ptr<Face> face_;
};

}  // namespace qm
