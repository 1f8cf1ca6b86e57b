/*
 * Checks sprites from their creation to the commands a frame hands to the renderer, and the
 * animation action that swaps their frames. Sizes, offsets and texture coordinates are worked out
 * against one 64 × 32 atlas that is written and loaded before each test. The drawing tests install
 * a recording renderer, run a scene and make one main-loop pass, in that order, then read the
 * recorded commands. The animation tests need no scene: one steps the main loop, the other calls
 * the action directly.
 */
#include <variant>

#include "engine/actions/ActionManager.h"
#include "engine/draw/Animate.h"
#include "engine/draw/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/draw/DrawFixture.h"

namespace qm::test {
namespace {

class SpriteTest : public DrawFixture {
protected:
    void SetUp() override {
        // The base has to go first: it resets the engine and sets the asset root under which
        // atlas.png is then written and found.
        DrawFixture::SetUp();
        writePng("atlas.png", 64, 32);
        texture_ = TextureCache::shared().addImage("atlas.png");
        ASSERT_NE(texture_, nullptr);
    }
    Texture2D* texture_ = nullptr;
};

void expectVec(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

TEST_F(SpriteTest, SpriteFromFrameHasTheFrameSizeAndUv) {
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
        Rect picture;                // expected picture rect in node space
        std::array<Vec2, 4> texels;  // expected bl, br, tl, tr in texture pixels
    };
    const Case cases[] = {
        {"plain", {8, 4, 16, 8}, false, {}, {16, 8}, {0, 0, 16, 8}, {{{8, 12}, {24, 12}, {8, 4}, {24, 4}}}},
        {"trimmed",
         {8, 4, 16, 8},
         false,
         {2, -1},
         {24, 12},
         {6, 1, 16, 8},
         {{{8, 12}, {24, 12}, {8, 4}, {24, 4}}}},
        // Region 8 wide, 16 down; the picture's left edge runs along the region's top.
        {"rotated", {8, 4, 16, 8}, true, {}, {16, 8}, {0, 0, 16, 8}, {{{8, 4}, {8, 20}, {16, 4}, {16, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<SpriteFrame> frame = SpriteFrame::create(texture_, c.rect, c.rotated, c.offset, c.original);
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frame.get());
        ASSERT_TRUE(sprite);
        // The node takes the untrimmed size. For "trimmed" the picture is centred in 24 × 12 and
        // then shifted: x = (24 - 16) / 2 + 2 = 6 and y = (12 - 8) / 2 - 1 = 1.
        EXPECT_EQ(sprite->getContentSize(), c.original);
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(sprite->getPictureRect(), c.picture);
        const Quad q = sprite->getLocalQuad();
        for (int i = 0; i < 4; ++i) {
            // Texture rows count downwards, so the bottom-left of "plain" is texel (8, 4 + 8),
            // which over 64 × 32 gives (0.125, 0.375).
            expectVec(q.vertices[i].texCoords, Vec2(c.texels[i].x / 64, c.texels[i].y / 32));
        }
    }
}

TEST_F(SpriteTest, CreationPathsAndFailures) {
    RefPtr<Sprite> whole = Sprite::create("atlas.png");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getContentSize(), Size(64, 32));
    RefPtr<Sprite> polygon = Sprite::createWithPolygon("atlas.png");
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->getContentSize(), Size(64, 32));
    EXPECT_EQ(polygon->getLocalQuad().vertices[Quad::TOP_RIGHT],
              whole->getLocalQuad().vertices[Quad::TOP_RIGHT]);

    EXPECT_FALSE(Sprite::create("missing.png"));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("nothing.png"));
    // The reference returned by create ends with this statement, so the cache has to keep its own
    // for the lookup by name below.
    SpriteFrameCache::shared().addSpriteFrame(SpriteFrame::create(texture_, Rect(0, 0, 4, 4)).get(), "f.png");
    RefPtr<Sprite> named = Sprite::createWithSpriteFrameName("f.png");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->getContentSize(), Size(4, 4));

    named->setTextureRect(Rect(10, 10, 6, 3));
    EXPECT_EQ(named->getContentSize(), Size(6, 3));
    EXPECT_EQ(named->getTextureRect(), Rect(10, 10, 6, 3));
}

TEST_F(SpriteTest, DrawSubmitsWorldQuadWithBlendColourAndFlip) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture_, Rect(0, 0, 20, 10));
    sprite->setPosition(100, 50);
    sprite->setScale(2.0f);
    sprite->setColor({255, 128, 0});
    sprite->setOpacity(51);
    sprite->setBlendFunc(BlendFunc::additiveColor());
    sprite->setFlippedX(true);
    scene->addChild(sprite);
    RecordingRenderer renderer;
    Director::getInstance().setRenderer(&renderer);
    Director::getInstance().runWithScene(scene);
    Director::getInstance().mainLoop(1.0f / 60);

    ASSERT_EQ(renderer.lastCommands().size(), 1u);
    const auto& cmd = std::get<QuadsCommand>(renderer.lastCommands()[0]);
    EXPECT_EQ(cmd.texture, texture_);
    EXPECT_EQ(cmd.blend, (BlendFunc{0x0300, 1}));
    ASSERT_EQ(cmd.quads.size(), 1u);
    const Quad& q = cmd.quads[0];
    // 20 × 10 at scale 2 covers 40 × 20 around the centre anchor at (100, 50): x from 80 to 120, y
    // from 40 to 60.
    expectVec(q.vertices[Quad::BOTTOM_LEFT].position, {80, 40});
    expectVec(q.vertices[Quad::TOP_RIGHT].position, {120, 60});
    EXPECT_EQ(q.vertices[0].color, (Color4B{255, 128, 0, 51}));
    // Flipped: the left corners sample the picture's right edge.
    expectVec(q.vertices[Quad::BOTTOM_LEFT].texCoords, {20.0f / 64, 10.0f / 32});
    EXPECT_EQ(renderer.getDrawStats(), (DrawStats{1, 4}));
    EXPECT_EQ(BlendFunc::additiveAlpha(), (BlendFunc{0x0302, 1}));
}

TEST_F(SpriteTest, DrawOrderFollowsGlobalThenLocalZ) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> parent = Sprite::createWithTexture(texture_, Rect(0, 0, 1, 1));
    RefPtr<Sprite> below = Sprite::createWithTexture(texture_, Rect(1, 0, 1, 1));
    RefPtr<Sprite> above = Sprite::createWithTexture(texture_, Rect(2, 0, 1, 1));
    RefPtr<Sprite> top = Sprite::createWithTexture(texture_, Rect(3, 0, 1, 1));
    // Added to the scene first but drawn last, since the global order outranks both the order of
    // adding and the local one.
    top->setGlobalZOrder(1);
    scene->addChild(top);
    scene->addChild(parent, 0);
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    RecordingRenderer renderer;
    Director::getInstance().setRenderer(&renderer);
    Director::getInstance().runWithScene(scene);
    Director::getInstance().mainLoop(1.0f / 60);

    std::vector<float> drawnX;
    for (const RenderCommand& c : renderer.lastCommands()) {
        // Each sprite shows one texel column, 0 to 3, so the left texture coordinate times 64
        // tells which sprite was drawn.
        drawnX.push_back(std::get<QuadsCommand>(c).quads[0].vertices[0].texCoords.x * 64);
    }
    // below (1) has a negative local order and comes before its parent (0), above (2) follows the
    // parent, and top (3) ends the list.
    EXPECT_EQ(drawnX, (std::vector<float>{1, 0, 2, 3}));
}

TEST_F(SpriteTest, AnimateShowsEachFrameForItsDelayAndKeepsTheLast) {
    std::vector<RefPtr<SpriteFrame>> frames;
    std::vector<SpriteFrame*> raw;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(SpriteFrame::create(texture_, Rect(static_cast<float>(i) * 4, 0, 4, 4)));
        raw.push_back(frames.back().get());
    }
    RefPtr<Sprite> sprite = Sprite::create();
    sprite->runAction(Animate::create(Animation::createWithSpriteFrames(raw, 0.1f).get()));
    std::vector<int> shown;
    for (int step = 0; step < 24; ++step) {  // 0.4 s at 60 frames a second
        Director::getInstance().mainLoop(1.0f / 60);
        const SpriteFrame* f = sprite->getSpriteFrame();
        shown.push_back(f == raw[0] ? 0 : f == raw[1] ? 1 : 2);
    }
    // Step k ends at k / 60 s. The switch at 0.1 s falls on step 6, which leaves five steps for
    // the first frame, and the one at 0.2 s on step 12, after six of the second.
    const std::vector<int> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2,
                                       2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(shown, expected);
    // The animation lasts 3 × 0.1 = 0.3 s, so at 0.4 s the action has finished and been removed,
    // while its last frame stays.
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

// Late in an animation of billions of loops the round count passes 32 bits; the frame shown is
// the one of the position within its round, as in the first rounds.
TEST_F(SpriteTest, AnimateOfBillionsOfLoopsShowsTheFrameOfItsRound) {
    // The position is t × loops × 2 frames: 0.75 × 3000000001 × 2 = 4500000001.5, which is 1.5
    // within its round. A float near that size moves in steps of 512 and would lose the place
    // within the round.
    const struct {
        unsigned loops;
        float t;
        int frame;
    } cases[] = {
        {1, 0.75f, 1},            // position 1.5: the second frame of the only round
        {3000000000u, 0.75f, 0},  // position 4500000000: the start of a round
        {3000000001u, 0.75f, 1},  // position 4500000001.5: the second frame
    };
    std::vector<RefPtr<SpriteFrame>> frames;
    std::vector<SpriteFrame*> raw;
    for (int i = 0; i < 2; ++i) {
        frames.push_back(SpriteFrame::create(texture_, Rect(static_cast<float>(i) * 4, 0, 4, 4)));
        raw.push_back(frames.back().get());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loops);
        RefPtr<Sprite> sprite = Sprite::create();
        RefPtr<Animate> animate =
            Animate::create(Animation::createWithSpriteFrames(raw, 0.1f, c.loops).get());
        // The action is driven by hand, since 3000000000 loops of 0.2 s could not be run through
        // in frames.
        animate->startWithTarget(sprite.get());
        animate->update(c.t);
        EXPECT_EQ(sprite->getSpriteFrame(), raw[static_cast<std::size_t>(c.frame)]);
    }
}

}  // namespace
}  // namespace qm::test
