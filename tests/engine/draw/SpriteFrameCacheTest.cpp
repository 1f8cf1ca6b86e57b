/*
 * Loads a small sprite sheet through the shared frame cache and checks the frames it yields,
 * repeated loading, removal and failed loading. The two helpers compose the plist text, and the
 * fixture writes it beside a 64 x 32 picture before each test. Because the cache is shared, the
 * checks for "not loaded" and for a count of zero need it to be empty when a test begins.
 */
#include "engine/draw/SpriteFrameCache.h"
#include "tests/engine/draw/DrawFixture.h"

namespace qm::test {
namespace {

// Wraps frame entries in a complete sheet. The metadata names the texture, which serves loading
// without an explicit one, and the extra "unknown" array shows that unrecognised keys do not stop
// the sheet from loading.
std::string framePlist(const std::string& frames) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>)" +
           frames + R"(</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>atlas.png</string><key>size</key><string>{64,32}</string>
<key>unknown</key><array><true/><real>1.5</real></array></dict>
</dict></plist>
)";
}

// Writes one entry for the frames dictionary. Rectangles, offsets and sizes are strings in brace
// notation, while the rotation flag is an empty true or false element.
std::string frame(const std::string& name, const std::string& rect, bool rotated, const std::string& offset,
                  const std::string& source) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + source + "</string></dict>";
}

class SpriteFrameCacheTest : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        writePng("atlas.png", 64, 32);
        // Three frames with different fates: a plain one, a rotated one with an offset and a
        // larger source size, and one that ends at x = 60 + 10 = 70, beyond the 64 pixels of the
        // texture.
        writeText("atlas.plist",
                  framePlist(frame("a.png", "{{0,0},{16,8}}", false, "{0,0}", "{16,8}") +
                             frame("b.png", "{{16,0},{10,20}}", true, "{1,-2}", "{24,14}") +
                             frame("outside.png", "{{60,0},{10,10}}", false, "{0,0}", "{10,10}")));
    }
};

TEST_F(SpriteFrameCacheTest, FramesLandWithTheirRectsAndOutsideFramesAreSkipped) {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    // The load succeeds although one of its frames is unusable: that frame is dropped and logged,
    // and the others stay available.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist", "atlas.png"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("atlas.plist"));

    SpriteFrame* a = cache.getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect(), Rect(0, 0, 16, 8));
    EXPECT_FALSE(a->isRotated());
    EXPECT_EQ(a->getOriginalSize(), Size(16, 8));

    SpriteFrame* b = cache.getSpriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isRotated());
    EXPECT_EQ(b->getRect(), Rect(16, 0, 10, 20));
    // The rect keeps the upright size of 10 x 20, but a rotated frame lies on its side in the
    // texture, so the region it covers swaps the sides: 20 wide and 10 high from the same corner.
    EXPECT_EQ(b->getTextureRegion(), Rect(16, 0, 20, 10));
    EXPECT_EQ(b->getOffset(), Vec2(1, -2));
    EXPECT_EQ(b->getOriginalSize(), Size(24, 14));

    EXPECT_EQ(cache.getSpriteFrameByName("outside.png"), nullptr);
    EXPECT_TRUE(Log::contains("frame outside.png of atlas.plist does not fit its texture"));
    EXPECT_EQ(cache.getSpriteFrameByName("missing.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, LoadingTwiceIsDetectedAndRemovalForgetsThePlist) {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("atlas.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist", "atlas.png"));
    SpriteFrame* first = cache.getSpriteFrameByName("a.png");
    // Loading a known plist again reports success and leaves the frame objects in place, so
    // pointers obtained earlier still match.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist", "atlas.png"));
    EXPECT_EQ(cache.getSpriteFrameByName("a.png"), first);  // not read again

    // Removal drops both the frames and the record that the plist was loaded. If the record
    // stayed, the load below would be taken for a repeat and bring no frames back.
    cache.removeSpriteFramesFromFile("atlas.plist");
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("atlas.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("a.png"), nullptr);
    // The texture named by the metadata works as well.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("atlas.plist"));
    EXPECT_NE(cache.getSpriteFrameByName("a.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, UnreadablePlistOrTextureLoadsNothing) {
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    // Cut off after a key, so the text has neither a value nor its closing tags.
    writeText("broken.plist", "<plist><dict><key>frames</key>");
    const struct {
        const char* plist;
        const char* texture;
    } cases[] = {{"none.plist", "atlas.png"}, {"broken.plist", "atlas.png"}, {"atlas.plist", "none.png"}};
    // In the last case the plist is good and the texture is missing. It must still not count as
    // loaded, or a later attempt with the right texture would be skipped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plist);
        EXPECT_FALSE(cache.addSpriteFramesWithFile(c.plist, c.texture));
        EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(c.plist));
    }
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
}

}  // namespace
}  // namespace qm::test
