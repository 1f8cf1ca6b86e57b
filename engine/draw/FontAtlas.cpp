/*
 * Turns code points into glyphs packed on texture pages, doing the work only when a label first
 * asks. Both public lookups go through letter(), which answers from its table or has the face
 * rasterise the glyph and place() copy it into the newest page. Textures are made separately in
 * getPageTexture(), so many glyphs added between two draws cost one rebuild. Nothing here removes
 * a glyph or a page, so a page number and rectangle once handed out stay valid for the atlas's
 * life.
 */
#include "engine/draw/FontAtlas.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"

namespace qm {

RefPtr<FontAtlas> FontAtlas::create(const std::string& fontFile, float pixelSize) {
    RefPtr<FontFreeType> face = FontFreeType::create(fontFile, pixelSize);
    if (!face) {
        return nullptr;
    }
    return make<FontAtlas>(std::move(face));
}

FontAtlas::FontAtlas(RefPtr<FontFreeType> face) : face_(std::move(face)) {}

float FontAtlas::getKerning(char32_t left, char32_t right) {
    // The order of the pair counts: 'A' then 'V' gives 0x0000004100000056, while 'V' then 'A' is a
    // separate entry.
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    if (const auto found = kerning_.find(key); found != kerning_.end()) {
        return found->second;
    }
    const float kerning = face_->getKerning(left, right);
    kerning_.emplace(key, kerning);
    return kerning;
}

bool FontAtlas::getLetter(char32_t code, FontLetter& out) {
    return letter(code, 0, out);
}

bool FontAtlas::getOutlineLetter(char32_t code, int outlineSize, FontLetter& out) {
    // Size 0 is the key of the filled glyph in letter(), so without this test a request for no
    // outline would return the fill.
    return outlineSize > 0 && letter(code, outlineSize, out);
}

Texture2D* FontAtlas::getPageTexture(int page) {
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) {
        return nullptr;
    }
    Page& p = pages_[static_cast<std::size_t>(page)];
    // The whole page is converted again, 512 * 512 * 4 = 1048576 bytes, however few glyphs were
    // added.
    if (!p.texture || p.textureVersion != p.version) {
        std::vector<std::uint8_t> rgba(p.coverage.size() * 4, 255);
        for (std::size_t i = 0; i < p.coverage.size(); ++i) {
            rgba[i * 4 + 3] = p.coverage[i];
        }
        p.texture = Texture2D::createWithData(std::move(rgba), p.width, p.height);
        p.textureVersion = p.version;
    }
    return p.texture.get();
}

bool FontAtlas::letter(char32_t code, int outlineSize, FontLetter& out) {
    const std::uint64_t key = (static_cast<std::uint64_t>(outlineSize) << 32) | code;
    if (auto found = letters_.find(key); found != letters_.end()) {
        out = found->second;
        return out.page >= 0;
    }
    FontLetter made;
    GlyphBitmap bitmap;
    // place() writes the metrics before it can refuse an oversized glyph, so a failure starts
    // again from an empty letter.
    if (!face_->renderGlyph(code, outlineSize, bitmap) || !place(bitmap, made)) {
        made = FontLetter{};
        made.page = -1;
    }
    letters_.emplace(key, made);
    out = made;
    return made.page >= 0;
}

bool FontAtlas::place(const GlyphBitmap& bitmap, FontLetter& letter) {
    letter.advance = bitmap.advance;
    letter.offset = Vec2(static_cast<float>(bitmap.left), static_cast<float>(bitmap.top));
    letter.size = Size(static_cast<float>(bitmap.width), static_cast<float>(bitmap.height));
    // The page must not be negative even here, because letter() reads that as a missing glyph.
    if (bitmap.width == 0 || bitmap.height == 0) {
        // A blank glyph (space): it advances the pen and draws nothing.
        letter.page = pages_.empty() ? 0 : static_cast<int>(pages_.size()) - 1;
        letter.textureRect = Rect();
        return true;
    }
    const int w = bitmap.width + 2 * kPadding;
    const int h = bitmap.height + 2 * kPadding;
    if (w > kPageSize || h > kPageSize) {
        log("FontAtlas: glyph %dx%d of %s does not fit a page", bitmap.width, bitmap.height,
            face_->getFontFile().c_str());
        return false;
    }
    // A glyph fits beside the last one or on a new row below the tallest glyph of the current row.
    auto fits = [&](const Page& page) {
        const bool inRow = page.penX + w <= page.width && page.rowY + h <= page.height;
        const bool nextRow = page.rowY + page.rowHeight + h <= page.height;
        return inRow || nextRow;
    };
    // Only the last page is tried. A fresh page always has room, since larger glyphs were turned
    // away above.
    if (pages_.empty() || !fits(pages_.back())) {
        Page fresh;
        fresh.coverage.assign(static_cast<std::size_t>(fresh.width) * static_cast<std::size_t>(fresh.height),
                              0);
        pages_.push_back(std::move(fresh));
    }
    Page& page = pages_.back();
    // The current row failed, so fits() has already shown that the next one has room.
    if (page.penX + w > page.width || page.rowY + h > page.height) {
        page.rowY += page.rowHeight;
        page.penX = 0;
        page.rowHeight = 0;
    }
    const int x = page.penX + kPadding;
    const int y = page.rowY + kPadding;
    for (int row = 0; row < bitmap.height; ++row) {
        const auto* from = bitmap.coverage.data() + static_cast<std::ptrdiff_t>(row) * bitmap.width;
        std::copy(from, from + bitmap.width,
                  page.coverage.begin() + static_cast<std::ptrdiff_t>(y + row) * page.width + x);
    }
    page.penX += w;
    page.rowHeight = std::max(page.rowHeight, h);
    ++page.version;
    letter.page = static_cast<int>(pages_.size()) - 1;
    letter.textureRect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(bitmap.width),
                              static_cast<float>(bitmap.height));
    return true;
}

}  // namespace qm
