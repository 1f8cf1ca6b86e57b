/*
 * Tests the font code from the bottom up: the rule for line breaks, the FreeType face that renders
 * single glyphs into coverage bitmaps, the atlas that packs those bitmaps into pages, and the
 * cache that shares atlases. It uses real fonts at fixed system paths, so both must be installed.
 * The Latin font doubles as a face without Hangul.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/base/Log.h"
#include "engine/draw/FontAtlas.h"
#include "engine/draw/FontAtlasCache.h"
#include "engine/draw/FontFreeType.h"
#include "engine/draw/FontUtf8.h"

namespace qm {
namespace {

constexpr const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kKorean = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

TEST(FontUtf8Test, BreakAnywhereCoversHangulAndIdeographsOnly) {
    EXPECT_TRUE(isBreakAnywhere(U'\uD55C'));  // 한
    EXPECT_TRUE(isBreakAnywhere(U'\u4E2D'));  // 中
    EXPECT_TRUE(isBreakAnywhere(U'\u3042'));  // あ
    EXPECT_FALSE(isBreakAnywhere(U'a'));
    EXPECT_FALSE(isBreakAnywhere(U'\u00E9'));
}

TEST(FontFreeTypeTest, MissingOrUnreadableFontGivesNoneWithALogLine) {
    Log::clearHistory();
    EXPECT_FALSE(FontFreeType::create("fonts/no-such-font.ttf", 24));
    EXPECT_TRUE(Log::contains("no-such-font.ttf"));
    // Without this second clear, the next check could be met by a line logged earlier.
    Log::clearHistory();
    EXPECT_FALSE(FontFreeType::create(__FILE__, 24));  // a text file is not a font
    EXPECT_TRUE(Log::contains("FontTest.cpp"));
    // A size of 0 is refused even though the font file is good.
    EXPECT_FALSE(FontFreeType::create(kLatin, 0));
}

TEST(FontFreeTypeTest, MetricsScaleWithTheSizeAndOutlinesWidenTheGlyph) {
    auto small = FontFreeType::create(kLatin, 20);
    auto large = FontFreeType::create(kLatin, 40);
    ASSERT_TRUE(small && large);
    EXPECT_GT(small->getAscender(), 0.0f);
    EXPECT_LT(small->getDescender(), 0.0f);
    // The slack of 2 leaves room for rounding of the metrics at either size.
    EXPECT_NEAR(large->getLineHeight(), 2 * small->getLineHeight(), 2.0f);

    GlyphBitmap fill;
    GlyphBitmap border;
    ASSERT_TRUE(large->renderGlyph(U'H', 0, fill));
    ASSERT_TRUE(large->renderGlyph(U'H', 3, border));
    EXPECT_GT(fill.width, 0);
    EXPECT_GT(fill.advance, static_cast<float>(fill.width) / 2);
    EXPECT_EQ(fill.coverage.size(), static_cast<std::size_t>(fill.width * fill.height));
    // An outline of 3 surrounds the glyph, so width and height grow by 3 + 3 = 6, the left edge
    // moves 3 to the left and the top 3 up. The tolerances cover rounding to whole pixels.
    EXPECT_NEAR(border.width, fill.width + 6, 2);
    EXPECT_NEAR(border.height, fill.height + 6, 2);
    EXPECT_NEAR(border.left, fill.left - 3, 1);
    EXPECT_NEAR(border.top, fill.top + 3, 1);

    EXPECT_FALSE(large->hasGlyph(U'\uD55C'));
    // Rendering must fail for a character the face lacks, in agreement with hasGlyph, instead of
    // delivering some substitute shape.
    EXPECT_FALSE(large->renderGlyph(U'\uD55C', 0, fill));
    auto korean = FontFreeType::create(kKorean, 40);
    ASSERT_TRUE(korean);
    EXPECT_TRUE(korean->renderGlyph(U'\uD55C', 0, fill));
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

TEST(FontAtlasTest, GlyphsArePackedOnceWithoutOverlapAcrossPages) {
    auto atlas = FontAtlas::create(kKorean, 64);
    ASSERT_TRUE(atlas);
    std::vector<FontLetter> letters;
    // Enough Hangul syllables at this size to need more than one page.
    for (char32_t code = 0xAC00; code < 0xAC00 + 200; ++code) {
        FontLetter letter;
        ASSERT_TRUE(atlas->getLetter(code, letter));
        letters.push_back(letter);
    }
    ASSERT_GE(atlas->getPages().size(), 2u);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const Rect& r = letters[i].textureRect;
        EXPECT_GE(r.minX(), 0.0f);
        EXPECT_GE(r.minY(), 0.0f);
        EXPECT_LE(r.maxX(), static_cast<float>(FontAtlas::kPageSize));
        EXPECT_LE(r.maxY(), static_cast<float>(FontAtlas::kPageSize));
        // Each pair is compared once. Letters on different pages may have the same rectangle, so
        // only those on one page are tested.
        for (std::size_t j = 0; j < i; ++j) {
            if (letters[j].page == letters[i].page) {
                ASSERT_FALSE(overlaps(letters[i].textureRect, letters[j].textureRect)) << i << " and " << j;
            }
        }
    }
    // The page holds the glyph's coverage where the letter says.
    const FontLetter& first = letters.front();
    const FontAtlas::Page& page = atlas->getPages()[static_cast<std::size_t>(first.page)];
    int inked = 0;
    for (int y = 0; y < static_cast<int>(first.textureRect.size.height); ++y) {
        for (int x = 0; x < static_cast<int>(first.textureRect.size.width); ++x) {
            // Coverage is stored row by row, one value per pixel, so the index is y × page width +
            // x. The comparison adds 1 for each pixel with any ink.
            inked += page.coverage[static_cast<std::size_t>(
                         (static_cast<int>(first.textureRect.minY()) + y) * page.width +
                         static_cast<int>(first.textureRect.minX()) + x)] > 0;
        }
    }
    EXPECT_GT(inked, 0);

    // Taken after all letters are in, so that the repeated request below can be shown to add no
    // letter and to leave the last page's version alone.
    const std::size_t count = atlas->getLetterCount();
    const std::uint32_t version = atlas->getPages().back().version;
    FontLetter again;
    ASSERT_TRUE(atlas->getLetter(0xAC00, again));
    EXPECT_EQ(again.textureRect, first.textureRect);
    EXPECT_EQ(atlas->getLetterCount(), count);
    EXPECT_EQ(atlas->getPages().back().version, version);
    EXPECT_FALSE(atlas->getLetter(0xE000, again));  // private use: not in the face
    // Asked twice because the first miss must not leave an entry that makes the second request
    // succeed.
    EXPECT_FALSE(atlas->getLetter(0xE000, again));
}

TEST(FontAtlasTest, CacheSharesOneAtlasPerFileAndSize) {
    FontAtlasCache cache;
    FontAtlas* a = cache.getFontAtlas(kLatin, 24);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.getFontAtlas(kLatin, 24), a);
    EXPECT_NE(cache.getFontAtlas(kLatin, 25), a);
    EXPECT_EQ(cache.getFontAtlas("fonts/absent.ttf", 24), nullptr);
    // Only sizes 24 and 25 count; the font that failed to load leaves no entry.
    EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace qm
