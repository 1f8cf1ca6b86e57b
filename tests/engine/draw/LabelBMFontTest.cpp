/*
 * Checks text drawn with bitmap fonts, from the font file up to the laid-out label. A small font
 * text and its page image are written to a temporary folder, BMFont parses them, and Label turns a
 * string into glyph quads whose positions follow from the metrics in that text, so changing a
 * number there changes the expected values. The last test covers the shared cache through which
 * labels reuse a parsed font. The engine is reset before and after each test to keep that cache
 * from carrying over.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/draw/BMFont.h"
#include "engine/draw/FontAtlasCache.h"
#include "engine/draw/Label.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

// A three-letter bitmap font: A and B stand on a 30-pixel base in 40-pixel lines, with a kerning of
// -2 between A and B, and some lines that do not parse.
constexpr const char* kFnt =
    "info face=\"Test Face\" size=32 bold=0\n"
    "common lineHeight=40 base=30 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"test_0.png\"\n"
    "chars count=5\n"
    "char id=65 x=0 y=0 width=10 height=20 xoffset=1 yoffset=10 xadvance=12 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=8 height=24 xoffset=0 yoffset=6 xadvance=10 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n"
    "char id=oops x=1 y=2\n"
    "char id=67 x=20 y=0 width=8 height=20 xoffset=0 yoffset=10 xadvance=9 page=7 chnl=15\n"
    "this line has no pairs = at all\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

class LabelBMFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        const std::vector<unsigned char> pixels(64 * 64 * 4, 255);
        ASSERT_NE(stbi_write_png((folder_.path() + "/test_0.png").c_str(), 64, 64, 4, pixels.data(), 64 * 4),
                  0);
        // Written beside the image, since the page's file name is looked up in the font file's own
        // folder.
        fnt_ = write("test.fnt", kFnt);
        resetEngine();
    }
    void TearDown() override { resetEngine(); }

    std::string write(const std::string& name, const std::string& text) {
        const std::string path = folder_.path() + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned; binary mode keeps the bytes of deliberately broken input as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    test::TempFolder folder_;
    std::string fnt_;
};

TEST_F(LabelBMFontTest, ParsesTheFileAndSkipsWhatDoesNotParse) {
    // The history is cleared so that the message looked up at the end can only come from this
    // parse.
    Log::clearHistory();
    auto font = BMFont::create(fnt_);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getFace(), "Test Face");
    EXPECT_EQ(font->getFontSize(), 32);
    EXPECT_EQ(font->getLineHeight(), 40.0f);
    EXPECT_EQ(font->getBase(), 30);
    EXPECT_EQ(font->getPageFiles().at(0), folder_.path() + "/test_0.png");
    EXPECT_EQ(font->getCharCount(), 3u);  // A, B and space; C names a page that does not exist
    EXPECT_EQ(font->findChar(U'C'), nullptr);
    ASSERT_NE(font->findChar(U'B'), nullptr);
    EXPECT_EQ(font->findChar(U'B')->height, 24);
    EXPECT_EQ(font->getKerning(U'A', U'B'), -2.0f);
    // Kerning belongs to the ordered pair: B before A has no entry and gives 0.
    EXPECT_EQ(font->getKerning(U'B', U'A'), 0.0f);
    EXPECT_TRUE(Log::contains("malformed"));
}

TEST_F(LabelBMFontTest, LaysGlyphsOutAtTheirAdvancesAndKerning) {
    auto label = Label::createWithBMFont(fnt_, "AAB");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getLabelType(), Label::Type::BMFONT);
    // Heights count up from the bottom of the line: an A sits at 40 - 10 - 20 = 10 and a B at 40 -
    // 6 - 24 = 10, both on the baseline at 40 - 30.
    const auto& quads = label->getGlyphQuads();
    ASSERT_EQ(quads.size(), 3u);
    // Pens at 0, 12 and 24 - 2: each glyph starts at pen + xoffset.
    EXPECT_EQ(quads[0].rect, Rect(1, 10, 10, 20));
    EXPECT_EQ(quads[1].rect, Rect(13, 10, 10, 20));
    EXPECT_EQ(quads[2].rect, Rect(22, 10, 8, 24));
    EXPECT_EQ(quads[2].textureRect, Rect(10, 0, 8, 24));
    // The pen ends at 22 + 10 = 32, the last glyph's advance included; one line is 40 high.
    EXPECT_EQ(label->getContentSize(), Size(32, 40));
    ASSERT_NE(label->getGlyphQuads()[0].font->getPageTexture(0), nullptr);
    EXPECT_EQ(label->getGlyphQuads()[0].font->getPageTexture(0)->getPixelsWide(), 64);

    label->setString("A\nB C");  // C is unknown and skipped
    EXPECT_EQ(label->getStringNumLines(), 2u);
    EXPECT_EQ(label->getContentSize(), Size(12, 80));  // the trailing space does not count
    ASSERT_EQ(label->getGlyphQuads().size(), 2u);
    EXPECT_EQ(label->getGlyphQuads()[0].rect.minY(), 50.0f);  // first line: top 80, glyph top 70
    EXPECT_EQ(label->getGlyphQuads()[1].rect.minY(), 10.0f);
}

TEST_F(LabelBMFontTest, WrapsAtTheMaximumLineWidthAndAligns) {
    auto label = Label::createWithBMFont(fnt_, "AB AB AB", TextHAlignment::RIGHT, 40);
    ASSERT_TRUE(label);
    // "AB AB" is 20 + 6 + 20 = 46 wide, more than 40: one "AB" per line.
    ASSERT_EQ(label->getStringNumLines(), 3u);
    // Each "AB" measures 12 - 2 + 10 = 20, and the space at a break is not counted in either line.
    for (const LabelLine& line : label->getLines()) {
        EXPECT_EQ(line.width, 20.0f);
    }
    // The width is that of the widest line and not the limit of 40.
    EXPECT_EQ(label->getContentSize(), Size(20, 120));
    auto centred = Label::createWithBMFont(fnt_, "AB\nA", TextHAlignment::CENTER);
    ASSERT_TRUE(centred);
    // Quad 2 is the A of the second line, as the line break makes no quad. That line is 12 wide in
    // a label of 20, so it starts at 4 and the glyph at 5.
    EXPECT_EQ(centred->getGlyphQuads()[2].rect.minX(), (20.0f - 12.0f) / 2 + 1);

    auto moved = Label::createWithBMFont(fnt_, "A", TextHAlignment::LEFT, 0, Vec2(3, 4));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->getGlyphQuads()[0].rect.origin, Vec2(4, 14));
}

TEST_F(LabelBMFontTest, ColourTintsTheGlyphsAndOutlineIsRefused) {
    auto label = Label::createWithBMFont(fnt_, "AB");
    ASSERT_TRUE(label);
    label->setColor(Color3B{149, 75, 26});
    EXPECT_EQ(label->getGlyphQuads()[1].color, (Color4B{149, 75, 26, 255}));
    label->enableOutline(Color4B{0, 0, 0, 255}, 2);
    EXPECT_FALSE(label->isOutlineEnabled());
    EXPECT_EQ(label->getQuads().size(), 2u);
}

TEST_F(LabelBMFontTest, FilesWithoutPagesOrCharsGiveNoFont) {
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    };
    // The empty file lacks both a page and a char, and the page is what gets reported.
    const Case cases[] = {
        {"nochars.fnt", "common lineHeight=40 base=30\npage id=0 file=\"test_0.png\"\n", "no char"},
        {"nopage.fnt",
         "common lineHeight=40 base=30\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 "
         "yoffset=0 xadvance=1 page=0\n",
         "no page"},
        {"empty.fnt", "", "no page"},
        {"nopng.fnt",
         "page id=0 file=\"missing.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 "
         "yoffset=0 xadvance=1 page=0\n",
         "cannot load page"},
        {"binary.fnt", "\x01\x02\xFF\xFE garbage=\"unterminated\n", "no page"},
    };
    for (const Case& c : cases) {
        Log::clearHistory();
        EXPECT_FALSE(BMFont::create(write(c.name, c.text))) << c.name;
        EXPECT_TRUE(Log::contains(c.logged)) << c.name;
        EXPECT_TRUE(Log::contains(c.name)) << c.name;
        EXPECT_FALSE(Label::createWithBMFont(folder_.path() + "/" + c.name, "A")) << c.name;
    }
    Log::clearHistory();
    EXPECT_FALSE(Label::createWithBMFont(folder_.path() + "/absent.fnt", "A"));
    EXPECT_TRUE(Log::contains("absent.fnt"));
}

// Labels share the font parsed on first use: a change of the file is seen only after a purge, and a
// file that failed is read again on the next use.
TEST_F(LabelBMFontTest, LabelsShareTheFontParsedOnFirstUse) {
    auto first = Label::createWithBMFont(fnt_, "A");
    ASSERT_TRUE(first);
    BMFont* font = FontAtlasCache::shared().getBMFont(fnt_);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(FontAtlasCache::shared().getBMFont(fnt_), font);
    EXPECT_EQ(FontAtlasCache::shared().bitmapFontCount(), 1u);

    std::string wider = kFnt;
    // Replaces the first match, which is in the line of A, by text of equal length: A now advances
    // 30 in the file while the parsed font still says 12.
    wider.replace(wider.find("xadvance=12"), 11, "xadvance=30");
    write("test.fnt", wider);
    auto second = Label::createWithBMFont(fnt_, "A");
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second->getContentSize().width, first->getContentSize().width);
    // Drops the parsed fonts, so the next label reads the file again and is 30 wide; font is not
    // used past this point.
    FontAtlasCache::shared().purge();
    auto reread = Label::createWithBMFont(fnt_, "A");
    ASSERT_TRUE(reread);
    EXPECT_GT(reread->getContentSize().width, first->getContentSize().width);

    const std::string later = write("later.fnt", "");
    // The failure is not remembered: the same path succeeds once the file holds a font, with no
    // purge between.
    EXPECT_FALSE(Label::createWithBMFont(later, "A"));
    write("later.fnt", kFnt);
    EXPECT_TRUE(Label::createWithBMFont(later, "A"));
}

}  // namespace
}  // namespace qm
