#include "engine/skeleton/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/draw/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/skeleton/SkeletonFixture.h"

namespace qm::test {
namespace {

constexpr float kEps = 1e-3f;

class SkeletonAnimationTest : public SkeletonFixture {
protected:
    void SetUp() override {
        SkeletonFixture::SetUp();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene.get());
        data = read();
        ASSERT_TRUE(data);
    }
    void TearDown() override {
        SkeletonFixture::TearDown();
        scene.reset();
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance().mainLoop(1.0f / 60.0f);
        }
    }

    RefPtr<Scene> scene;
    RefPtr<SkeletonData> data;

    // A node in the scene playing the 0.5 s "once" on track 0 with the looping "action" queued after.
    struct Queued {
        RefPtr<SkeletonAnimation> node;
        TrackEntry* once;
        TrackEntry* next;
    };
    Queued onceThenLoop() const {
        RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(data.get());
        scene->addChild(node.get());
        TrackEntry* once = node->setAnimation(0, "once", false);
        TrackEntry* next = node->addAnimation(0, "action", true);
        return {node, once, next};
    }
};

TEST_F(SkeletonAnimationTest, NodesShareOneDataAndPoseIndependently) {
    // The count is taken before the nodes exist, so the comparison at the end shows that both gave
    // back every reference they took.
    const int before = data->referenceCount();
    RefPtr<SkeletonAnimation> a = SkeletonAnimation::createWithData(data.get(), false);
    RefPtr<SkeletonAnimation> b = SkeletonAnimation::createWithData(data.get(), false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_GT(data->referenceCount(), before);
    EXPECT_FALSE(a->ownsSkeletonData());
    a->setAnimation(0, "once", false);
    // The node is in no scene, so it is advanced by hand. Half a second is the whole of "once",
    // which turns its body from 90 to 0 degrees while the other node keeps the setup pose.
    a->update(0.5f);
    EXPECT_NEAR(a->getSkeleton().findBone("body")->rotation, 0.0f, kEps);
    EXPECT_NEAR(b->getSkeleton().findBone("body")->rotation, 90.0f, kEps);
    a.reset();
    b.reset();
    EXPECT_EQ(data->referenceCount(), before);
    EXPECT_FALSE(SkeletonAnimation::createWithData(nullptr));
}

TEST_F(SkeletonAnimationTest, AdvancesWithTheFrameLoopAndAfterReentering) {
    RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(data.get());
    scene->addChild(node.get());
    TrackEntry* entry = node->setAnimation(0, "action", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(node->getCurrent(0), entry);
    frames(30);
    EXPECT_NEAR(entry->getTrackTime(), 0.5f, kEps);
    node->removeFromParent();  // cleanup stops its ticks
    frames(6);
    EXPECT_NEAR(entry->getTrackTime(), 0.5f, kEps);
    // The entry outlives the removal and goes on from 0.5 s: the 6 frames outside the scene are
    // not made up, the 6 after it add 0.1 s.
    scene->addChild(node.get());
    frames(6);
    EXPECT_NEAR(entry->getTrackTime(), 0.6f, kEps);
    node->clearTracks();
    EXPECT_EQ(node->getCurrent(0), nullptr);
}

TEST_F(SkeletonAnimationTest, BoundingBoxAndQuadsFollowThePoseInTheParentSpace) {
    RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(data.get());
    node->setPosition(100, 200);
    node->setScale(2.0f);
    // Together the quads cover x 2..18 and y -16..28. Scaled by 2 and moved by (100, 200), that
    // starts at (104, 168) and measures 32 by 88.
    node->setAnchorPoint({0.5f, 0.0f});  // no content size: the anchor does not move the skeleton
    // Setup pose: the body quad spans x 2..18, y -16..16, the head x 2..18, y 12..28.
    EXPECT_EQ(node->getBoundingBox(), Rect(104, 168, 32, 88));
    // "once" at its end turns the body back to 0 degrees: body x -6..26, y -8..8; head at
    // (30, 0) x 22..38, y -8..8.
    node->setAnimation(0, "once", false);
    // One second runs past the 0.5 s of "once", so the last pose is held. Body and head then cover
    // x -6..38 and y -8..8 before the node's scale and position.
    node->update(1.0f);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minX(), 100 - 12, kEps);
    EXPECT_NEAR(box.maxX(), 100 + 76, kEps);
    EXPECT_NEAR(box.minY(), 200 - 16, kEps);
    EXPECT_NEAR(box.maxY(), 200 + 16, kEps);

    node->setOpacity(128);
    // With the identity passed in, the positions stay in the skeleton's own space, without the
    // node's position or scale. Corners run bottom-left, bottom-right, top-right, top-left.
    const std::vector<SkeletonQuad> quads = node->getQuads(AffineTransform::identity());
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].positions[0].x, -6, kEps);  // body, bottom-left
    EXPECT_NEAR(quads[0].positions[2].y, 8, kEps);   // body, top-right
    EXPECT_EQ(quads[0].uvs[3], Vec2(0, 0));          // top-left of region "body"
    EXPECT_EQ(quads[0].uvs[1], Vec2(0.5f, 0.5f));
    // The slot's own alpha of 128 is multiplied by the node's opacity: 128 * 128 / 255 is about
    // 64. The head's slot is opaque, so it gets 128.
    EXPECT_EQ(quads[0].color, (Color4B{255, 0, 0, 64}));
    EXPECT_EQ(quads[1].color.a, 128);
    EXPECT_EQ(quads[1].pagePath, folder.path() + "/fixture.png");
    const auto head = node->getBoneWorldTransform("head");
    ASSERT_TRUE(head.has_value());
    // Unlike the quads above, this transform includes the node's position and scale, and puts the
    // head's 30 at 160.
    EXPECT_NEAR(head->apply({0, 0}).x, 100 + 2 * 30, kEps);
    EXPECT_FALSE(node->getBoneWorldTransform("tail").has_value());
}

// A node nobody looks at is posed only when it is looked at, and then exactly as a node posed
// every frame; a change made through the state shows at the next look.
TEST_F(SkeletonAnimationTest, APoseLookedAtLateIsThePoseOfThatMoment) {
    RefPtr<SkeletonAnimation> unseen = SkeletonAnimation::createWithData(data.get());
    RefPtr<SkeletonAnimation> watched = SkeletonAnimation::createWithData(data.get());
    scene->addChild(unseen.get());
    scene->addChild(watched.get());
    const Rect setup = watched->getBoundingBox();
    unseen->setAnimation(0, "once", false);
    watched->setAnimation(0, "once", false);
    // 37 frames are about 0.62 s, past the end of "once", so both nodes end in its held last pose.
    // The watched one is posed on each pass, the other not until the loop is over.
    for (int i = 0; i < 37; ++i) {
        frames(1);
        (void)watched->getBoundingBox();
    }
    const Rect box = watched->getBoundingBox();
    EXPECT_NE(box, setup);
    // Compared exactly, not within kEps: skipping the poses in between must not change the result.
    EXPECT_EQ(unseen->getBoundingBox(), box);
    EXPECT_NEAR(unseen->getSkeleton().findBone("body")->rotation,
                watched->getSkeleton().findBone("body")->rotation, kEps);
    // The change goes to the state behind the node's back, and the next bounding box must still
    // notice it.
    unseen->getState().clearTracks();
    EXPECT_EQ(unseen->getBoundingBox(), setup);
}

// The first call on an entry after the frames that ended it brings its track up to date, which
// takes the entry off the track: the call still finishes on a live entry (the sanitizer build sees
// the difference).
TEST_F(SkeletonAnimationTest, TheCallThatCatchesAnEndedEntryUpFinishesOnALiveEntry) {
    auto [node, once, next] = onceThenLoop();
    ASSERT_TRUE(once && next);
    frames(31);
    once->setTrackTime(0.1f);  // `once` is let go by this call: not read after it
    EXPECT_EQ(node->getCurrent(0), next);
    EXPECT_NEAR(next->getTrackTime(), 1.0f / 60.0f, kEps);
}

// Nothing advances a track between frames; read at any moment, it stands where the frames put it,
// to the frame: a 0.5 s animation is complete on the 30th frame at 1/60 s, not the 29th, and the
// one queued after it starts exactly then, with an entry held outside the node seeing the same.
TEST_F(SkeletonAnimationTest, TracksReadLateStandWhereTheFramesPutThemToTheFrame) {
    auto [node, once, next] = onceThenLoop();
    ASSERT_TRUE(once && next);
    frames(29);
    EXPECT_FALSE(once->isComplete());
    EXPECT_EQ(node->getCurrent(0), once);
    frames(1);
    EXPECT_TRUE(once->isComplete());
    EXPECT_EQ(node->getCurrent(0), next);
    EXPECT_NEAR(next->getTrackTime(), 0.0f, kEps);
    frames(90);  // 1.5 s into the looping 1 s animation, read only now
    EXPECT_NEAR(next->getTrackTime(), 0.5f, kEps);
    EXPECT_TRUE(next->isComplete());
    // A node gone leaves the entry it played where it stood.
    RefPtr<TrackEntry> held(next);
    node->removeFromParent();
    node.reset();
    frames(12);
    EXPECT_NEAR(held->getTrackTime(), 0.5f, kEps);
}

TEST_F(SkeletonAnimationTest, DrawSubmitsOneQuadPerSlotInSlotOrder) {
    RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(data.get());
    node->setGlobalZOrder(3.0f);
    RecordingRenderer renderer;
    renderer.beginFrame();
    AffineTransform world;
    world.tx = 50;
    node->draw(renderer, world);
    renderer.endFrame();
    // Both slots use the same page, so their quads share one command.
    ASSERT_EQ(renderer.lastCommands().size(), 1u);
    const auto* quads = std::get_if<QuadsCommand>(&renderer.lastCommands()[0]);
    ASSERT_NE(quads, nullptr);
    EXPECT_FLOAT_EQ(quads->globalZ, 3.0f);
    // The page's picture, bound through the texture cache.
    ASSERT_NE(quads->texture, nullptr);
    EXPECT_EQ(quads->texture, TextureCache::shared().getTextureForKey(pagePath));
    EXPECT_EQ(quads->texture->getPixelsWide(), 64);
    ASSERT_EQ(quads->quads.size(), 2u);
    // The body slot in the setup pose spans x 2..18, y -16..16 (plus the world's 50 to the right),
    // turned a quarter counter-clockwise with its bone: the region's bottom edge is on the right,
    // its top-left corner at the bottom-left on screen.
    const Quad& body = quads->quads[0];
    // Order here is bottom-left, bottom-right, top-left, top-right, which differs from
    // SkeletonQuad in its last two corners. For the first: (-16, -8) turned by 90 degrees is (8,
    // -16), and adding the bone's 10 and the world's 50 gives (68, -16).
    const Vec2 expected[4] = {{68, -16}, {68, 16}, {52, -16}, {52, 16}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(body.vertices[k].position.x, expected[k].x, kEps) << k;
        EXPECT_NEAR(body.vertices[k].position.y, expected[k].y, kEps) << k;
    }
    EXPECT_EQ(body.vertices[Quad::TOP_LEFT].texCoords, Vec2(0, 0));
    EXPECT_EQ(body.vertices[Quad::BOTTOM_RIGHT].texCoords, Vec2(0.5f, 0.5f));
    EXPECT_EQ(body.vertices[Quad::BOTTOM_LEFT].color, (Color4B{255, 0, 0, 128}));
    // One draw with two quads of four vertices makes 1 and 8.
    EXPECT_EQ(renderer.getDrawStats(), (DrawStats{1, 8}));
}

TEST_F(SkeletonAnimationTest, StateDataMustBelongToTheSkeleton) {
    RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithData(data.get());
    // The same content read a second time is still a different object, and mixes made for it are
    // refused.
    const RefPtr<SkeletonData> other = read();
    EXPECT_FALSE(node->setAnimationStateData(AnimationStateData::create(other.get()).get()));
    EXPECT_FALSE(node->setAnimationStateData(nullptr));
    RefPtr<AnimationStateData> mixes = AnimationStateData::create(data.get());
    mixes->setDefaultMix(0.25f);
    EXPECT_TRUE(node->setAnimationStateData(mixes.get()));
    node->setAnimation(0, "action", true);
    // No mix is set for this pair, so the default of 0.25 applies.
    EXPECT_FLOAT_EQ(node->setAnimation(0, "once", false)->getMixDuration(), 0.25f);
    EXPECT_EQ(node->findAnimation("once"), data->findAnimation("once"));
}

TEST_F(SkeletonAnimationTest, ReadsItsOwnDataFromFiles) {
    RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath, 0.5f);
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->ownsSkeletonData());
    EXPECT_FLOAT_EQ(node->getSkeletonData()->bones[1].x, 5.0f);
    EXPECT_FALSE(SkeletonAnimation::createWithJsonFile(jsonPath, folder.path() + "/none.atlas"));
    // A page whose picture is missing leaves the atlas usable, drawn without a texture.
    write(folder.path() + "/blank.atlas",
          "page blank.png 64 32\nregion body 0 0 32 16\nregion head 32 0 16 16\n");
    // Clears earlier lines, so the one naming blank.png must come from this load.
    Log::clearHistory();
    RefPtr<SkeletonAnimation> untextured =
        SkeletonAnimation::createWithJsonFile(jsonPath, folder.path() + "/blank.atlas");
    ASSERT_TRUE(untextured);
    EXPECT_TRUE(Log::contains("blank.png"));
    EXPECT_EQ(untextured->getQuads(AffineTransform::identity())[0].texture, nullptr);
}

}  // namespace
}  // namespace qm::test
