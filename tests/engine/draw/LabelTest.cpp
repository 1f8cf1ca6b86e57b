/*
 * Tests labels with TrueType and system fonts, from measuring and wrapping to effects, colours and
 * the quads handed to the renderer. Most expectations are relative: boxes and expected widths are
 * measured with other labels through the helpers below, so few numbers depend on the metrics of
 * the installed fonts. Both fonts must exist at the fixed paths. Rectangles have y running upwards
 * from the label's bottom, whereas texture rectangles run downwards from the top of the page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/draw/FontUtf8.h"
#include "engine/draw/Label.h"
#include "engine/draw/Texture2D.h"
#include "engine/render/Renderer.h"

namespace qm {
namespace {

constexpr const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kKorean = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// Makes a label at size 24, which is shared by the measuring helpers so that their widths can be
// compared. It uses EXPECT because GoogleTest's ASSERT macros only work in functions that return
// void.
RefPtr<Label> ttf(const std::string& text, const char* font = kLatin, Size dimensions = Size(),
                  TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP) {
    auto label = Label::createWithTTF(text, font, 24, dimensions, h, v);
    EXPECT_TRUE(label) << font;
    return label;
}

// Measures a text in a label without a box, where the content width is that of the widest line.
float width(const std::string& text, const char* font = kLatin) {
    return ttf(text, font)->getContentSize().width;
}

// Gives the left edge of the leftmost ink, which may differ from the start of the line by the
// glyph's own side bearing. A label without glyphs gives the starting value 1e9.
float minGlyphX(const Label& label) {
    float x = 1e9f;
    for (const LabelQuad& q : label.getGlyphQuads()) {
        x = std::min(x, q.rect.minX());
    }
    return x;
}

// Gives the top edge of the highest glyph, or -1e9 for a label without glyphs.
float maxGlyphY(const Label& label) {
    float y = -1e9f;
    for (const LabelQuad& q : label.getGlyphQuads()) {
        y = std::max(y, q.rect.maxY());
    }
    return y;
}

TEST(LabelTest, WidthGrowsWithTheTextAndMeasuresTheSameTwice) {
    float previous = 0.0f;
    // Each text begins with the one before it, so its width must be strictly larger.
    for (const char* text : {"W", "Wo", "Wor", "Word", "Word word", "Word word word"}) {
        const float w = width(text);
        EXPECT_GT(w, previous) << text;
        // This builds a fresh label, so the exact match shows that the result does not depend on
        // which glyphs have been used before.
        EXPECT_EQ(width(text), w) << text;
        previous = w;
    }
    auto label = ttf("Hello");
    EXPECT_EQ(label->getStringNumLines(), 1u);
    EXPECT_EQ(label->getLineWidth(0), label->getContentSize().width);
    EXPECT_EQ(label->getContentSize().height, label->getLineHeight());
    EXPECT_EQ(label->getGlyphQuads().size(), 5u);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getString(), "Hello");

    auto empty = ttf("");
    // An empty text has no lines at all, not one empty line.
    EXPECT_EQ(empty->getStringNumLines(), 0u);
    EXPECT_EQ(empty->getContentSize(), Size());
}

TEST(LabelTest, GlyphsStandOnTheBaselineInTextOrder) {
    auto label = ttf("Hxg");
    const auto& quads = label->getGlyphQuads();
    ASSERT_EQ(quads.size(), 3u);
    // Right edges are compared because each must advance with the text, even where neighbouring
    // glyphs come close.
    EXPECT_LT(quads[0].rect.maxX(), quads[1].rect.maxX());
    EXPECT_LT(quads[1].rect.maxX(), quads[2].rect.maxX());
    // 'H' and 'x' sit on the baseline, 'g' hangs below it; all lie inside the line.
    EXPECT_NEAR(quads[0].rect.minY(), quads[1].rect.minY(), 1.0f);
    // The margin of 2 is larger than the tolerance above, so rounding alone cannot satisfy this
    // check.
    EXPECT_LT(quads[2].rect.minY(), quads[0].rect.minY() - 2.0f);
    for (const LabelQuad& q : quads) {
        EXPECT_GE(q.rect.minY(), 0.0f);
        EXPECT_LE(q.rect.maxY(), label->getContentSize().height);
        EXPECT_GT(q.textureRect.size.width, 0.0f);
    }
}

struct WrapCase {
    const char* text;
    const char* fitsOneLine;  // the box is as wide as this text (plus a pixel)
    std::size_t lines;
};

TEST(LabelTest, WrapsInsideTheDimensionsWidth) {
    const WrapCase cases[] = {
        {"alpha beta gamma", "alpha beta gamma", 1},
        {"alpha beta gamma", "alpha beta", 2},
        {"alpha beta gamma", "gamma", 3},
        {"alpha  beta", "alpha", 2},       // the spaces at the break are dropped
        {"alpha\nbeta", "alpha beta", 2},  // an explicit break
        {"a\n\nb", "a", 3},                // an empty line counts
        {"abcdefghij", "abcd", 3},         // a word wider than the box breaks inside
    };
    for (const WrapCase& c : cases) {
        // The spare pixel lets a text of exactly this width fit whatever the rounding. In the last
        // case about four of the ten letters fit on a line, which gives three lines.
        const float box = width(c.fitsOneLine) + 1.0f;
        auto label = ttf(c.text, kLatin, Size(box, 0));
        EXPECT_EQ(label->getStringNumLines(), c.lines) << c.text << " in " << c.fitsOneLine;
        // With a set width the content is as wide as the box, even if the text is narrower. The
        // height of 0 leaves the label to grow with its lines.
        EXPECT_EQ(label->getContentSize().width, box);
        EXPECT_EQ(label->getContentSize().height, label->getLineHeight() * static_cast<float>(c.lines));
        std::size_t glyphs = 0;
        for (const LabelLine& line : label->getLines()) {
            EXPECT_LE(line.width, box) << c.text;
            glyphs += line.glyphCount;
        }
        // Each quad belongs to exactly one line, so the counts of the lines add up to the number
        // of quads, also where spaces were dropped at a break.
        EXPECT_EQ(glyphs, label->getGlyphQuads().size()) << c.text;
    }
    // The first line of "alpha beta gamma" at the width of "alpha beta" is exactly that text.
    auto label = ttf("alpha beta gamma", kLatin, Size(width("alpha beta") + 1.0f, 0));
    // The widths match exactly only because the space at the break is not counted in the first
    // line and does not open the second.
    EXPECT_EQ(label->getLineWidth(0), width("alpha beta"));
    EXPECT_EQ(label->getLineWidth(1), width("gamma"));
}

TEST(LabelTest, KoreanBreaksBetweenAnyTwoSyllables) {
    // The box holds three syllables. The seven below have no spaces between them, so they can only
    // break between syllables: 3 + 3 + 1.
    const float box = width("\uAC00\uB098\uB2E4", kKorean) + 1.0f;                          // 가나다
    auto label = ttf("\uAC00\uB098\uB2E4\uB77C\uB9C8\uBC14\uC0AC", kKorean, Size(box, 0));  // seven syllables
    ASSERT_EQ(label->getStringNumLines(), 3u);
    EXPECT_EQ(label->getLines()[0].glyphCount, 3u);
    EXPECT_EQ(label->getLines()[1].glyphCount, 3u);
    EXPECT_EQ(label->getLines()[2].glyphCount, 1u);
}

TEST(LabelTest, AlignsLinesHorizontallyAndVerticallyInsideTheBox) {
    const Size box(400, 200);
    // The label at the top left is the reference. Only differences from it are checked, so the
    // side bearings and the ascent of the glyphs cancel out.
    auto left = ttf("Hi", kLatin, box, TextHAlignment::LEFT, TextVAlignment::TOP);
    const float w = left->getLineWidth(0);
    const float h = left->getLineHeight();
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float dx;
        float dy;
    };
    // Since y runs upwards, moving down from the top gives a negative dy: half of the free height
    // for the centre, and all of it for the bottom.
    const Case cases[] = {
        {TextHAlignment::CENTER, TextVAlignment::TOP, (box.width - w) / 2, 0},
        {TextHAlignment::RIGHT, TextVAlignment::TOP, box.width - w, 0},
        {TextHAlignment::LEFT, TextVAlignment::CENTER, 0, -(box.height - h) / 2},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, box.width - w, -(box.height - h)},
    };
    for (const Case& c : cases) {
        auto label = ttf("Hi", kLatin, box, c.h, c.v);
        EXPECT_FLOAT_EQ(minGlyphX(*label) - minGlyphX(*left), c.dx);
        EXPECT_FLOAT_EQ(maxGlyphY(*label) - maxGlyphY(*left), c.dy);
        EXPECT_EQ(label->getContentSize(), box);
    }
    // Lines of different widths are aligned one by one.
    auto two = ttf("Hi\nHello", kLatin, Size(), TextHAlignment::RIGHT);
    const auto& quads = two->getGlyphQuads();
    const float widest = two->getContentSize().width;
    EXPECT_EQ(widest, two->getLineWidth(1));
    // Quad 2 is the H of "Hello", the widest line, which starts at 0, so its left edge is simply
    // H's side bearing. "Hi" starts with the same letter, so it has the same bearing added to its
    // shift.
    EXPECT_NEAR(quads[0].rect.minX(), widest - two->getLineWidth(0) + (quads[2].rect.minX() - 0.0f), 0.01f);

    // Changing the alignment later lays the text out again.
    left->setAlignment(TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    // Only x is compared, so the vertical alignment of the second label does not matter.
    EXPECT_FLOAT_EQ(minGlyphX(*left), minGlyphX(*ttf("Hi", kLatin, box, TextHAlignment::RIGHT)));
}

TEST(LabelTest, SettersLayTheTextOutAgain) {
    auto label = ttf("one two");
    const float oneLine = label->getContentSize().height;
    // Wide enough for "one" but not for "one two", so the text breaks at the space.
    label->setDimensions(width("one") + 1.0f, 0);
    EXPECT_EQ(label->getStringNumLines(), 2u);
    label->setLineHeight(50);
    // The line height that was set replaces the font's own: 2 lines × 50 = 100.
    EXPECT_EQ(label->getContentSize().height, 100.0f);
    // Setting 0 goes back to the font's own line height.
    label->setLineHeight(0);
    EXPECT_EQ(label->getContentSize().height, 2 * oneLine);
    // Zero dimensions remove the box, so the width follows the text again.
    label->setDimensions(0, 0);
    label->setString("three");
    EXPECT_EQ(label->getStringNumLines(), 1u);
    EXPECT_EQ(label->getContentSize().width, width("three"));
}

TEST(LabelTest, KoreanNeedsAFontThatHasIt) {
    const std::string korean = "\uD55C\uAD6D\uC5B4";  // 한국어
    auto withKorean = ttf(korean, kKorean);
    EXPECT_EQ(withKorean->getGlyphQuads().size(), 3u);
    EXPECT_GT(withKorean->getContentSize().width, 0.0f);

    auto latinOnly = ttf(korean, kLatin);
    // Characters that the font lacks are left out: they give no quad and take up no width.
    EXPECT_TRUE(latinOnly->getGlyphQuads().empty());
    EXPECT_EQ(latinOnly->getContentSize().width, 0.0f);
    auto mixed = ttf("A" + korean + "B", kLatin);
    ASSERT_EQ(mixed->getGlyphQuads().size(), 2u);
    EXPECT_EQ(mixed->getGlyphQuads()[0].code, U'A');
    EXPECT_EQ(mixed->getGlyphQuads()[1].code, U'B');
    // Skipped characters leave no gap, so A and B stand as if they were neighbours in the text.
    EXPECT_EQ(mixed->getContentSize().width, width("AB"));
}

TEST(LabelTest, SystemFontShowsLatinAndKoreanTogether) {
    for (const char* language : {"en", "ko"}) {
        // The language is a static setting for all labels, so whatever a test leaves here carries
        // over into later tests of the same process.
        Label::setSystemFontLanguage(language);
        auto label = Label::createWithSystemFont("Hi \uD55C\uAD6D", "", 24);
        ASSERT_TRUE(label) << language;
        EXPECT_EQ(label->getLabelType(), Label::Type::SYSTEM);
        // H, i and the two syllables make four quads; the space makes none. Both scripts must
        // appear whichever language is set.
        EXPECT_EQ(label->getGlyphQuads().size(), 4u) << language;
    }
    Label::setSystemFontLanguage("ko");
    ASSERT_FALSE(Label::getSystemFontFiles().empty());
    // The language decides which font file is put first in the list: NanumGothic for Korean,
    // DejaVuSans for English.
    EXPECT_NE(Label::getSystemFontFiles().front().find("NanumGothic"), std::string::npos);
    Label::setSystemFontLanguage("");
    EXPECT_EQ(Label::getSystemFontLanguage(), "en");
    EXPECT_NE(Label::getSystemFontFiles().front().find("DejaVuSans"), std::string::npos);
}

TEST(LabelTest, InvalidUtf8NeverBreaksTheLayout) {
    // The literal is split after \xFF because a hex escape takes in as many hex digits as follow,
    // and b is one of them.
    for (const std::string text : {"a\xFF"
                                   "b",
                                   "ab\xE2\x82", "\xC0\xAF", "\x80\x80\x80", "\xED\xA0\x80z"}) {
        auto label = ttf(text);
        // The label keeps the original bytes; replacement affects only the glyphs that are laid
        // out.
        EXPECT_EQ(label->getString(), text);
        for (const LabelQuad& q : label->getGlyphQuads()) {
            EXPECT_TRUE(q.code == U'a' || q.code == U'b' || q.code == U'z' || q.code == kReplacementCharacter)
                << static_cast<unsigned>(q.code);
        }
    }
    auto label =
        ttf("a\xFF"
            "b");
    // A minimum rather than an exact count, so the check does not depend on a quad for the
    // replacement character between a and b.
    ASSERT_GE(label->getGlyphQuads().size(), 2u);
    EXPECT_EQ(label->getGlyphQuads().front().code, U'a');
    EXPECT_EQ(label->getGlyphQuads().back().code, U'b');
}

TEST(LabelTest, MissingFontGivesNoLabelAndALogLine) {
    Log::clearHistory();
    EXPECT_FALSE(Label::createWithTTF("text", "fonts/missing-font.ttf", 24));
    EXPECT_TRUE(Log::contains("missing-font.ttf"));
    EXPECT_FALSE(Label::createWithTTF("text", kLatin, 0));
    auto label = ttf("keep");
    EXPECT_FALSE(label->setTTFFont("fonts/missing-font.ttf", 30));
    // A failed change of font leaves the label with its old font and the four glyphs of "keep".
    EXPECT_EQ(label->getGlyphQuads().size(), 4u);
}

TEST(LabelTest, OutlineAndShadowDrawBehindTheGlyphs) {
    auto label = ttf("Ab");
    const std::size_t glyphs = label->getGlyphQuads().size();
    label->enableOutline(Color4B{10, 20, 30, 255}, 3);
    label->enableShadow(Color4B{0, 0, 0, 128}, Size(4, -5));
    const auto& quads = label->getQuads();
    // The quads come in three runs of equal length: shadows first, then outlines, then the glyphs.
    // Later quads cover earlier ones, so this order puts the effects behind the text.
    ASSERT_EQ(quads.size(), 3 * glyphs);
    for (std::size_t i = 0; i < glyphs; ++i) {
        const LabelQuad& shadow = quads[i];
        const LabelQuad& outline = quads[glyphs + i];
        const LabelQuad& glyph = quads[2 * glyphs + i];
        EXPECT_EQ(shadow.kind, LabelQuad::Kind::SHADOW);
        EXPECT_EQ(outline.kind, LabelQuad::Kind::OUTLINE);
        EXPECT_EQ(glyph.kind, LabelQuad::Kind::GLYPH);
        // With an outline enabled the shadow follows the outlined shape, not the bare glyph, and
        // is moved by 4 to the right and 5 down.
        EXPECT_EQ(shadow.rect.origin, outline.rect.origin + Vec2(4, -5));
        EXPECT_NEAR(outline.rect.minX(), glyph.rect.minX() - 3, 1.0f);
        EXPECT_NEAR(outline.rect.maxY(), glyph.rect.maxY() + 3, 1.0f);
        // The outline reaches 3 beyond the glyph on both sides, so it is 6 wider.
        EXPECT_NEAR(outline.rect.size.width, glyph.rect.size.width + 6, 2.0f);
        EXPECT_EQ(outline.color, (Color4B{10, 20, 30, 255}));
        EXPECT_EQ(shadow.color, (Color4B{0, 0, 0, 128}));
        // The outline is a shape of its own in the atlas, not the glyph's picture stretched.
        EXPECT_NE(outline.textureRect, glyph.textureRect);
    }
    // A thickness of 0 turns the outline off again, which leaves shadow and glyph quads.
    label->enableOutline(Color4B{}, 0);
    EXPECT_EQ(label->getQuads().size(), 2 * glyphs);
    label->disableEffect();
    EXPECT_EQ(label->getQuads().size(), glyphs);
}

TEST(LabelTest, TextColourIsTintedByTheNodeColourAndOpacity) {
    auto label = ttf("A");
    label->setTextColor(Color4B{51, 51, 51, 255});
    // The node's colour has not been changed yet, so the text colour comes through as it was set.
    EXPECT_EQ(label->getGlyphQuads()[0].color, (Color4B{51, 51, 51, 255}));
    label->setTextColor(Color4B{255, 255, 255, 255});
    label->setColor(Color3B{149, 75, 26});
    label->setOpacity(128);
    // White text takes the node's colour unchanged, and the opacity of 128 becomes the alpha.
    EXPECT_EQ(label->getQuads()[0].color, (Color4B{149, 75, 26, 128}));
    label->setString("AA");
    // The second A did not exist when the colour and opacity were set, so this shows that newly
    // laid out glyphs are tinted as well.
    EXPECT_EQ(label->getQuads()[1].color, (Color4B{149, 75, 26, 128}));
}

TEST(LabelTest, DrawSubmitsTheQuadsAsTexturedGlyphsInWorldSpace) {
    auto label = ttf("Ab");
    label->enableShadow(Color4B{0, 0, 0, 255}, Size(2, -2));
    label->setGlobalZOrder(3);
    RecordingRenderer renderer;
    renderer.beginFrame();
    const AffineTransform world{2, 0, 0, 2, 100, 50};  // scale 2, moved
    label->draw(renderer, world);
    renderer.endFrame();
    // Shadow and glyph quads sample the same page here, so they can travel in a single command.
    ASSERT_EQ(renderer.lastCommands().size(), 1u);  // one page: one command
    const auto& command = std::get<QuadsCommand>(renderer.lastCommands()[0]);
    ASSERT_EQ(command.quads.size(), label->getQuads().size());
    ASSERT_NE(command.texture, nullptr);
    EXPECT_EQ(command.globalZ, 3.0f);
    for (std::size_t i = 0; i < command.quads.size(); ++i) {
        const LabelQuad& quad = label->getQuads()[i];
        const auto& v = command.quads[i].vertices;
        // The transform is already applied to the submitted corners: a point (x, y) of the label
        // arrives as (2x + 100, 2y + 50).
        EXPECT_EQ(v[Quad::BOTTOM_LEFT].position, world.apply(quad.rect.origin));
        EXPECT_EQ(v[Quad::TOP_RIGHT].position, world.apply({quad.rect.maxX(), quad.rect.maxY()}));
        EXPECT_EQ(v[Quad::TOP_LEFT].color, quad.color);
        // The texture coordinates frame the glyph's coverage in the page.
        const int x = static_cast<int>(v[Quad::TOP_LEFT].texCoords.x * 512);
        // Multiplying by 512 turns the coordinate back into page pixels, so it must match the side
        // of the atlas page. The top-left corner is used because texture y runs downwards, which
        // makes it the minimum of the texture rectangle.
        const int y = static_cast<int>(v[Quad::TOP_LEFT].texCoords.y * 512);
        EXPECT_EQ(x, static_cast<int>(quad.textureRect.minX()));
        EXPECT_EQ(y, static_cast<int>(quad.textureRect.minY()));
        int inked = 0;
        for (int dy = 0; dy < static_cast<int>(quad.textureRect.size.height); ++dy) {
            for (int dx = 0; dx < static_cast<int>(quad.textureRect.size.width); ++dx) {
                // Counts the pixels with any alpha inside the rectangle. At least one proves that
                // the coordinates point at a drawn glyph in the texture that was submitted, not at
                // an empty part of the page.
                inked += command.texture->pixelAt(x + dx, y + dy).a > 0;
            }
        }
        EXPECT_GT(inked, 0);
    }
}

}  // namespace
}  // namespace qm
