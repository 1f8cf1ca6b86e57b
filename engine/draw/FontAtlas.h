#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw/Font.h"
#include "engine/draw/FontFreeType.h"
#include "engine/draw/Texture2D.h"

namespace qm {

// The glyphs of one TrueType face at one size, rasterised the first time a label asks for them
// and packed into 8-bit coverage pages (rows top to bottom). Each page keeps a version that grows
// whenever glyphs are added, so whoever uploads it knows when to upload again.
class FontAtlas : public Font {
public:
    static constexpr int kPageSize = 512;
    static constexpr int kPadding = 1;  // empty pixels around every glyph

    struct Page {
        int width = kPageSize;
        int height = kPageSize;
        std::vector<std::uint8_t> coverage;
        std::uint32_t version = 0;
        // Shelf packing: glyphs fill the current row left to right; a new row starts below.
        int penX = 0;
        int rowY = 0;
        int rowHeight = 0;
        // White pixels with the coverage as alpha, made again when the version has moved on.
        RefPtr<Texture2D> texture;
        std::uint32_t textureVersion = 0;
    };

    // Null (with a log line from the face) when the font cannot be opened.
    static RefPtr<FontAtlas> create(const std::string& fontFile, float pixelSize);

    bool getLetter(char32_t code, FontLetter& out) override;
    bool getOutlineLetter(char32_t code, int outlineSize, FontLetter& out) override;
    // Asked for every pair of letters laid out; the face is asked once per pair.
    float getKerning(char32_t left, char32_t right) override;
    float getLineHeight() const override { return face_->getLineHeight(); }
    float getAscender() const override { return face_->getAscender(); }
    // The page as a texture that holds every glyph placed so far. Adding glyphs replaces it, so hold
    // the pointer only while drawing.
    Texture2D* getPageTexture(int page) override;

    FontFreeType& getFace() const { return *face_; }
    const std::vector<Page>& getPages() const { return pages_; }
    // Glyphs rasterised so far (fill and outline alike).
    std::size_t getLetterCount() const { return letters_.size(); }

private:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    explicit FontAtlas(RefPtr<FontFreeType> face);

    bool letter(char32_t code, int outlineSize, FontLetter& out);
    bool place(const GlyphBitmap& bitmap, FontLetter& letter);

    RefPtr<FontFreeType> face_;
    std::vector<Page> pages_;
    // Key: outline size in the high bits, code point in the low 32; a missing glyph is kept as
    // page -1 so it is not rasterised again.
    std::unordered_map<std::uint64_t, FontLetter> letters_;
    // Key: the left code point in the high 32 bits, the right in the low.
    std::unordered_map<std::uint64_t, float> kerning_;
};

}  // namespace qm
