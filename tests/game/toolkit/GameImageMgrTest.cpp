/*
 * Checks how GameImageMgr loads atlases and makes sprites, scale-9 sprites and particle systems,
 * using real files written to a temporary asset root. The fixture writes small PNG and plist files
 * first, since the first use of the manager already reads the pet atlases. Tests then call the
 * manager and look at the sprite frame cache, the made objects and the log history. The log
 * matters as much as the results: it shows which failures are reported and which stay silent, and
 * reveals when a plist was already loaded. Tests therefore clear it before the calls whose lines
 * they count.
 */
#include "game/toolkit/GameImageMgr.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/draw/ParticleSystemQuad.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/storage/FileUtils.h"
#include "game/core/GameBase.h"
#include "game/core/GameTeardown.h"
#include "tests/support/TempFolder.h"

namespace {

using qm::BlendFunc;

// The expected blends. The two additive ones differ only in their first factor, which is how the
// tests tell the additive flag from the additiveAlpha flag.
constexpr BlendFunc kNormal = BlendFunc::alphaNonPremultiplied();
constexpr BlendFunc kAdditiveColor{0x0300, 1};
constexpr BlendFunc kAdditiveAlpha{0x0302, 1};

// A temporary asset root with a few images: "img/ui/effect_new01.png" (8 x 4), an undecodable
// "img/broken.png", the HUD atlas "img/ui/ui.plist" (frames "btn_tube3.png" 10 x 6 and
// "panel.png" 12 x 12) and the four pet atlases (one frame "pet_0N.png" each).
class GameImageMgrTest : public ::testing::Test {
protected:
    // Old singletons and engine state go first, so that the new asset root and files meet no
    // manager or cached frames from an earlier test. No test may call images() before the pet
    // files below exist.
    void SetUp() override {
        destroyGameSingletons();
        qm::resetEngine();
        qm::FileUtils::shared().setAssetRoot(folder_.path());
        png("img/ui/effect_new01.png", 8, 4);
        write("img/broken.png", "not a picture");
        png("img/ui/ui.png", 32, 32);
        write("img/ui/ui.plist", plist({{"btn_tube3.png", "{{0,0},{10,6}}", "{10,6}"},
                                        {"panel.png", "{{10,0},{12,12}}", "{12,12}"}}));
        // Each pet atlas is a 16 x 16 image whose single frame covers all of it, with the frame
        // named after the image.
        for (int i = 1; i <= 4; ++i) {
            const std::string base = "img/game/merge/pet/pet_0" + std::to_string(i);
            png(base + ".png", 16, 16);
            write(base + ".plist",
                  plist({{"pet_0" + std::to_string(i) + ".png", "{{0,0},{16,16}}", "{16,16}"}}));
        }
        write("img/effect/coin_effect.plist", particles());
        png("img/effect/coin.png", 4, 4);
    }
    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }

    // Turns a name relative to the asset root into a full path and creates the folders above it,
    // so write and png can be given nested names straight away.
    std::filesystem::path at(const std::string& name) const {
        const std::filesystem::path path = std::filesystem::path(folder_.path()) / name;
        std::filesystem::create_directories(path.parent_path());
        return path;
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read at once.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(at(name), std::ios::binary) << text;
    }
    // Four bytes per pixel, all set to 200. An 8 x 4 image takes 128 bytes in rows of 32. A failed
    // write is reported, but the assertion leaves only this helper, not the calling SetUp.
    void png(const std::string& name, int w, int h) const {
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 200);
        ASSERT_NE(stbi_write_png(at(name).c_str(), w, h, 4, pixels.data(), w * 4), 0);
    }
    // The rect and size are kept as plist text, such as "{{10,0},{12,12}}" and "{12,12}", and are
    // pasted in unchanged, so they must already be in that form.
    struct Frame {
        std::string name, rect, size;
    };
    // Builds a format 2 atlas plist. Frames are unrotated, have no offset and have a source size
    // equal to the given size, so a sprite's content size should match its rect, as 10 x 6 does
    // for "btn_tube3.png".
    static std::string plist(const std::vector<Frame>& frames) {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
            "version=\"1.0\"><dict><key>frames</key><dict>";
        for (const Frame& f : frames) {
            xml += "<key>" + f.name + "</key><dict><key>frame</key><string>" + f.rect +
                   "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                   "<key>sourceColorRect</key><string>{{0,0}," +
                   f.size + "}</string><key>sourceSize</key><string>" + f.size + "</string></dict>";
        }
        return xml +
               "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></"
               "plist>\n";
    }
    // The count of 10, the duration of 0.5 and the texture name are read back by the particle
    // test, so change them together. The texture is named without a folder; its file lies beside
    // the plist in img/effect.
    static std::string particles() {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>maxParticles</key><integer>10</integer><key>duration</key><real>0.5</real>"
               "<key>particleLifespan</key><real>1</real><key>startParticleSize</key><real>4</real>"
               "<key>finishParticleSize</key><real>-1</real><key>emitterType</key><integer>0</integer>"
               "<key>blendFuncSource</key><integer>770</integer>"
               "<key>blendFuncDestination</key><integer>1</integer>"
               "<key>textureFileName</key><string>coin.png</string></dict></plist>\n";
    }
    // Counts entries equal to the whole line, so a message with any other text around it does not
    // count.
    static std::size_t logLines(const std::string& line) {
        std::size_t n = 0;
        for (const auto& l : qm::Log::history()) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
    static GameImageMgr& images() { return *GameImageMgr::getShareGameImageMgr(); }

    qm::test::TempFolder folder_;
};

// A first read logs nothing; the "load" line appears when the plist is already in the cache. The
// second read of ui.plist thus gives exactly one line, and the unchanged frame pointer shows that
// the cached frame was not replaced.
TEST_F(GameImageMgrTest, TheFirstUseLoadsThePetAtlasesAndAPlistIsNeverReadTwice) {
    images();
    auto& frames = qm::SpriteFrameCache::shared();
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("img/game/merge/pet/pet_0" + n + ".plist")) << i;
        EXPECT_NE(frames.getSpriteFrameByName("pet_0" + n + ".png"), nullptr) << i;
    }
    EXPECT_TRUE(qm::Log::history().empty());

    images().fnImageFileReadPlist("img/ui/ui.plist", "img/ui/ui.png");
    qm::SpriteFrame* first = frames.getSpriteFrameByName("btn_tube3.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getRect(), qm::Rect(0, 0, 10, 6));
    EXPECT_TRUE(qm::Log::history().empty());

    images().fnImageFileReadPlist("img/ui/ui.plist", "img/ui/ui.png");
    EXPECT_EQ(logLines("### fnImageFileReadPlist load img/ui/ui.plist ###"), 1u);
    EXPECT_EQ(qm::Log::history().size(), 1u);
    EXPECT_EQ(frames.getSpriteFrameByName("btn_tube3.png"), first);

    // A manager made again finds the pet atlases loaded.
    GameImageMgr::destroyShareGameImageMgr();
    // Destroying the manager leaves the frame cache alone, so the new manager asks for four plists
    // already there and logs four lines, one for each pet atlas.
    qm::Log::clearHistory();
    images();
    EXPECT_EQ(logLines("### fnImageFileReadPlist load img/game/merge/pet/pet_03.plist ###"), 1u);
    EXPECT_EQ(qm::Log::history().size(), 4u);
}

// The proof is indirect. Had the old manager survived, images() would have returned it without
// loading anything and the log would be empty; four lines mean a new manager was made.
TEST_F(GameImageMgrTest, TheRootDeletesTheManagerWhenItIsDestroyed) {
    GameBase::getShareGameBase();
    images();
    GameBase::destroyShareGameBase();
    qm::Log::clearHistory();
    // A manager made anew loads the pet atlases again, and finds them in the cache.
    images();
    EXPECT_EQ(qm::Log::history().size(), 4u);
    EXPECT_TRUE(qm::Log::contains("### fnImageFileReadPlist load img/game/merge/pet/pet_01.plist ###"));
}

TEST_F(GameImageMgrTest, FrameSpritesComeFromTheCacheAndMissingFramesAreSilent) {
    images().fnImageFileReadPlist("img/ui/ui.plist", "img/ui/ui.png");
    qm::Log::clearHistory();
    EXPECT_FALSE(images().fnCreateImgAtCash("", false));
    EXPECT_FALSE(images().fnCreateImgAtCash("btn_unknown.png", true));
    EXPECT_TRUE(qm::Log::history().empty());

    for (const bool additive : {false, true}) {
        auto sprite = images().fnCreateImgAtCash("btn_tube3.png", additive);
        ASSERT_TRUE(sprite);
        // Compares pointers: the sprite must use the cached frame itself, not an equal copy.
        EXPECT_EQ(sprite->getSpriteFrame(),
                  qm::SpriteFrameCache::shared().getSpriteFrameByName("btn_tube3.png"));
        EXPECT_EQ(sprite->getContentSize(), qm::Size(10, 6));
        EXPECT_EQ(sprite->getBlendFunc(), additive ? kAdditiveColor : kNormal);
    }
}

TEST_F(GameImageMgrTest, FileSpritesComeFromImgWithTheChosenBlend) {
    struct Case {
        bool additive, polygon, additiveAlpha;
        BlendFunc blend;
    };
    // When both additive flags are set, additive wins over additiveAlpha, as the fourth row shows.
    // Polygon changes neither the blend nor the 8 x 4 content size.
    const Case cases[] = {
        {false, false, false, kNormal},       {true, false, false, kAdditiveColor},
        {false, false, true, kAdditiveAlpha}, {true, false, true, kAdditiveColor},
        {false, true, false, kNormal},        {true, true, false, kAdditiveColor},
    };
    const std::string expectedPath =
        (std::filesystem::path(folder_.path()) / "img/ui/effect_new01.png").string();
    for (const Case& c : cases) {
        auto sprite =
            images().fnCreateImg("ui/effect_new01.png", c.additive, c.polygon, c.additiveAlpha, true);
        ASSERT_TRUE(sprite) << c.additive << c.polygon << c.additiveAlpha;
        ASSERT_NE(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getTexture()->getPath(), expectedPath);
        EXPECT_EQ(sprite->getContentSize(), qm::Size(8, 4));
        EXPECT_EQ(sprite->getBlendFunc(), c.blend) << c.additive << c.polygon << c.additiveAlpha;
    }
}

// An empty name, a missing file and an overlong name all give no sprite and no log line. The
// broken file exists, so its failure is logged once, with or without polygon.
TEST_F(GameImageMgrTest, OnlyAFileThatExistsButCannotBeDecodedIsLogged) {
    EXPECT_FALSE(images().fnCreateImg("", false, false, false, false));
    EXPECT_FALSE(images().fnCreateImg("ui/missing.png", false, false, false, false));
    EXPECT_FALSE(images().fnCreateImg(std::string(517, 'a'), false, false, false, false));
    EXPECT_EQ(logLines("### fnCreateImg nullptr file name = img/ui/missing.png ###"), 0u);
    EXPECT_FALSE(qm::Log::contains("fnCreateImg"));

    for (const bool polygon : {false, true}) {
        qm::Log::clearHistory();
        EXPECT_FALSE(images().fnCreateImg("broken.png", false, polygon, false, false));
        EXPECT_EQ(logLines("### fnCreateImg nullptr file name = img/broken.png ###"), 1u) << polygon;
    }
}

TEST_F(GameImageMgrTest, ImagePathsFollowTheBufferLengthRule) {
    // 516 characters is the longest accepted name, giving a path of 520 with "img/" in front. One
    // more gives an empty path rather than a shortened one, and an empty name also stays empty
    // instead of becoming "img/".
    const std::string longest(516, 'n');
    EXPECT_EQ(GameImageMgr::fnImagePath(longest), "img/" + longest);
    EXPECT_EQ(GameImageMgr::fnImagePath(longest + "n"), "");
    EXPECT_EQ(GameImageMgr::fnImagePath(""), "");
    EXPECT_EQ(images().fnTransformToFitTheTheme("popup/StarEffectAnimation/StarEffectAnimation_7.png"),
              "img/popup/StarEffectAnimation/StarEffectAnimation_7.png");
}

// Unlike fnCreateImg, the scale-9 calls do log a missing file or frame; only an empty name is
// silent. Both calls log under the name fnScale9SpriteCreateImg, the file one with its "img/" path
// and the frame one with the bare frame name.
TEST_F(GameImageMgrTest, Scale9SpritesFromFilesAndFramesLogTheirFailures) {
    images().fnImageFileReadPlist("img/ui/ui.plist", "img/ui/ui.png");
    qm::Log::clearHistory();
    const qm::Rect insets(4, 4, 4, 4);

    // The empty first rect selects the whole image, hence the original size of 8 x 4. The insets
    // start at 2, 1 and span 4 x 2, so they fit inside it.
    auto fromFile =
        images().fnScale9SpriteCreateImg("ui/effect_new01.png", qm::Rect(), qm::Rect(2, 1, 4, 2), true);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->getOriginalSize(), qm::Size(8, 4));
    EXPECT_EQ(fromFile->getCapInsets(), qm::Rect(2, 1, 4, 2));
    EXPECT_EQ(fromFile->getBlendFunc(), kAdditiveColor);

    auto fromFrame = images().fnScale9SpriteCreateImgAtCash("panel.png", insets, false);
    ASSERT_TRUE(fromFrame);
    EXPECT_EQ(fromFrame->getOriginalSize(), qm::Size(12, 12));
    EXPECT_EQ(fromFrame->getBlendFunc(), kNormal);
    EXPECT_TRUE(qm::Log::history().empty());

    EXPECT_FALSE(images().fnScale9SpriteCreateImg("", qm::Rect(), insets, false));
    EXPECT_FALSE(images().fnScale9SpriteCreateImgAtCash("", insets, false));
    EXPECT_TRUE(qm::Log::history().empty());
    EXPECT_FALSE(images().fnScale9SpriteCreateImg("ui/missing.png", qm::Rect(), insets, false));
    EXPECT_TRUE(qm::Log::contains("### fnScale9SpriteCreateImg nullptr file name = img/ui/missing.png ###"));
    EXPECT_FALSE(images().fnScale9SpriteCreateImgAtCash("nothing.png", insets, false));
    EXPECT_TRUE(qm::Log::contains("### fnScale9SpriteCreateImg nullptr file name = nothing.png ###"));
}

// The system is handed over without a parent, so the caller has to add it to a node. A texture
// width of 4 shows that coin.png was found. An empty name or a missing plist gives none.
TEST_F(GameImageMgrTest, ParticlesComeFromPlistsUnderImg) {
    auto particles = images().fnParticleCreateImg("effect/coin_effect.plist");
    ASSERT_TRUE(particles);
    EXPECT_EQ(particles->getParent(), nullptr);
    EXPECT_EQ(particles->getTotalParticles(), 10);
    EXPECT_FLOAT_EQ(particles->getDuration(), 0.5f);
    ASSERT_NE(particles->getTexture(), nullptr);
    EXPECT_EQ(particles->getTexture()->getPixelsWide(), 4);
    EXPECT_FALSE(images().fnParticleCreateImg(""));
    EXPECT_FALSE(images().fnParticleCreateImg("effect/none.plist"));
}

TEST_F(GameImageMgrTest, DestroyNodeRemovesWithCleanupAndIgnoresNone) {
    qm::RefPtr<qm::Node> parent = qm::Node::create();
    qm::RefPtr<qm::Node> child = qm::Node::create();
    parent->addChild(child.get());
    // A five-second action is still running when the node is destroyed, so a count of 0 afterwards
    // shows that cleanup stopped it. The RefPtr keeps the child alive after its parent lets go,
    // which is what allows it to be inspected.
    child->runAction(qm::DelayTime::create(5.0f));
    ASSERT_EQ(child->getNumberOfRunningActions(), 1u);

    images().fnDestroyNode(child.get());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    images().fnDestroyNode(nullptr);
}

}  // namespace
