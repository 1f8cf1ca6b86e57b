// Buttons over the engine's own sprites: images from atlas frames and from files.
#include "engine/ui/ButtonImages.h"

#include <gtest/gtest.h>

#include "engine/draw/Scale9Sprite.h"
#include "engine/draw/Sprite.h"
#include "engine/ui/Button.h"
#include "tests/engine/draw/DrawFixture.h"

namespace qm {
namespace {

// Each source has its own size: the atlas texture is 64 x 32, the frame in it 40 x 24 and the
// loose file 30 x 20. An image built from the wrong source, or from the whole texture instead of
// the frame, therefore fails on size alone.
class ButtonImagesTest : public test::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        writePng("atlas.png", 64, 32);
        writeText("atlas.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>btn.png</key><dict><key>frame</key><string>{{0,0},{40,24}}</string>
<key>offset</key><string>{0,0}</string><key>rotated</key><false/>
<key>sourceColorRect</key><string>{{0,0},{40,24}}</string><key>sourceSize</key><string>{40,24}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>atlas.png</string><key>size</key><string>{64,32}</string></dict></dict></plist>)");
        // A fatal failure here keeps the test body from running, so no test goes on without
        // btn.png in the shared frame cache.
        ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile("atlas.plist", "atlas.png"));
        writePng("file.png", 30, 20);
    }
};

TEST_F(ButtonImagesTest, ImagesComeFromFramesOrFilesAtTheirOwnSize) {
    struct Case {
        const char* name;
        TextureResType type;
        bool scale9;
        Size size;
    };
    const Case cases[] = {
        {"btn.png", TextureResType::PLIST, false, {40, 24}},
        {"btn.png", TextureResType::PLIST, true, {40, 24}},
        {"file.png", TextureResType::LOCAL, false, {30, 20}},
        {"file.png", TextureResType::LOCAL, true, {30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.scale9 ? " scale-9" : ""));
        // The image is held as a plain Node, so the cast below can tell which kind was built. It
        // is checked both ways: a case without scale-9 must not yield a Scale9Sprite.
        const RefPtr<Node> image = makeButtonImage({c.name, c.type, c.scale9, Rect{}});
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getContentSize().width, c.size.width);
        EXPECT_EQ(image->getContentSize().height, c.size.height);
        EXPECT_EQ(dynamic_cast<Scale9Sprite*>(image.get()) != nullptr, c.scale9);
    }
}

TEST_F(ButtonImagesTest, ButtonsTakeTheirNormalSizeFromTheImageAndMissingImagesMakeNone) {
    const RefPtr<Button> button = Button::create("btn.png", "btn.png", "btn.png", TextureResType::PLIST);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalTextureSize().width, 40);
    EXPECT_EQ(button->getContentSize().height, 24);

    // A name that is neither a cached frame nor a written file leaves no normal image, and
    // create() then returns null instead of an empty button.
    EXPECT_EQ(Button::create("nothing.png", "", "", TextureResType::PLIST), nullptr);
    EXPECT_EQ(Button::create("nothing.png"), nullptr);
}

}  // namespace
}  // namespace qm
