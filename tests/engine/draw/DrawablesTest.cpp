/*
 * Tests the drawable nodes through the geometry and render commands they produce, not through
 * pixels. The nine-part sprite, the clipping node and the progress timer use a 100 × 100 picture
 * that the fixture writes before each test. The clipping test plays a whole frame through the
 * director into a recording renderer, while the DrawNode test calls draw itself and needs no asset
 * folder.
 */
#include <variant>

#include "engine/draw/ClippingNode.h"
#include "engine/draw/DrawNode.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/draw/DrawFixture.h"

namespace qm::test {
namespace {

class DrawablesTest : public DrawFixture {
protected:
    // The base set-up makes the temporary folder the asset root, which is why the tests can load
    // the picture as plain "box.png".
    void SetUp() override {
        DrawFixture::SetUp();
        writePng("box.png", 100, 100);
    }
};

// The inset rectangle counts from the picture's top left with y downwards: 100 - 28 - 46 leaves 26
// on the right and 100 - 30 - 43 leaves 27 at the bottom. The quads are in node space, where y
// runs upwards.
TEST_F(DrawablesTest, Scale9LaysOutNineQuadsAndShrinksBordersWhenTooSmall) {
    // Borders: left 28, right 26, top 30, bottom 27.
    RefPtr<Scale9Sprite> s = Scale9Sprite::create("box.png", Rect(0, 0, 100, 100), Rect(28, 30, 46, 43));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(100, 100));
    struct Case {
        Size size;
        std::size_t quads;
        Rect bottomLeft;  // first quad, node space
        Rect topRight;    // last quad
    };
    // At 200 × 150 the top-right corner starts at x = 200 - 26 = 174 and y = 150 - 30 = 120. At
    // width 27 the side borders' 54 pixels are scaled by 27 / 54, giving 14 and 13, and no width
    // is left for a centre column, so only the four corners remain.
    const Case cases[] = {
        {{200, 150}, 9, {0, 0, 28, 27}, {174, 120, 26, 30}},
        // Too narrow: both side borders shrink by half; exactly the two borders high: no centre row.
        {{27, 57}, 4, {0, 0, 14, 27}, {14, 27, 13, 30}},
    };
    for (const Case& c : cases) {
        s->setPreferredSize(c.size);
        const std::vector<Quad> quads = s->getLocalQuads();
        ASSERT_EQ(quads.size(), c.quads);
        const auto rectOf = [](const Quad& q) {
            const Vec2 bl = q.vertices[Quad::BOTTOM_LEFT].position;
            const Vec2 tr = q.vertices[Quad::TOP_RIGHT].position;
            return Rect(bl.x, bl.y, tr.x - bl.x, tr.y - bl.y);
        };
        // These two checks rely on the order of the quads: bottom-left corner first, top-right
        // corner last, also when the centre parts are left out.
        EXPECT_EQ(rectOf(quads.front()), c.bottomLeft);
        EXPECT_EQ(rectOf(quads.back()), c.topRight);
    }
    // The bottom-left corner samples the picture's bottom-left 28 × 27 pixels.
    s->setPreferredSize({200, 150});
    const Quad corner = s->getLocalQuads().front();
    EXPECT_NEAR(corner.vertices[Quad::TOP_RIGHT].texCoords.x, 0.28f, 1e-6f);
    // Texture y runs downwards, so the upper edge of the 27-pixel bottom border lies at (100 - 27)
    // / 100 = 0.73.
    EXPECT_NEAR(corner.vertices[Quad::TOP_RIGHT].texCoords.y, 0.73f, 1e-6f);
    EXPECT_FALSE(Scale9Sprite::create("none.png", Rect(), Rect()));
    EXPECT_FALSE(Scale9Sprite::createWithSpriteFrameName("none.png", Rect()));
}

TEST_F(DrawablesTest, ClippingNodeWrapsStencilAndContentInOrder) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<DrawNode> stencil = DrawNode::create();
    stencil->drawSolidRect({0, 0}, {10, 10}, Color4F{1, 1, 1, 1});
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil.get());
    clip->setInverted(true);
    clip->setPosition(100, 0);
    RefPtr<DrawNode> content = DrawNode::create();
    content->drawSolidRect({0, 0}, {720, 1280}, Color4F{0, 0, 0, 0.6f});
    RefPtr<Sprite> after = Sprite::create("box.png");
    clip->addChild(content);
    scene->addChild(clip);
    scene->addChild(after);
    RecordingRenderer renderer;
    Director::getInstance().setRenderer(&renderer);
    Director::getInstance().runWithScene(scene);
    Director::getInstance().mainLoop(1.0f / 60);

    const auto& cmds = renderer.lastCommands();
    // The six are begin mask, stencil shape, begin content, content, end, and then the sibling
    // sprite, which must come after the end so that it is not clipped.
    ASSERT_EQ(cmds.size(), 6u);
    const auto phase = [&](std::size_t i) { return std::get<StencilCommand>(cmds[i]).phase; };
    EXPECT_EQ(phase(0), StencilCommand::Phase::BEGIN_MASK);
    EXPECT_TRUE(std::get<StencilCommand>(cmds[0]).inverted);
    const auto& mask = std::get<TrianglesCommand>(cmds[1]);
    EXPECT_EQ(mask.vertices[0].position, Vec2(100, 0));  // the stencil sits in the clipping node's space
    EXPECT_EQ(phase(2), StencilCommand::Phase::BEGIN_CONTENT);
    // The content's alpha of 0.6 becomes 0.6 × 255 = 153.
    EXPECT_EQ(std::get<TrianglesCommand>(cmds[3]).vertices[0].color.a, 153);
    EXPECT_EQ(phase(4), StencilCommand::Phase::END);
    EXPECT_TRUE(std::holds_alternative<QuadsCommand>(cmds[5]));
    // The stencil was never passed to addChild, yet it must start running together with the
    // clipping node.
    EXPECT_TRUE(stencil->isRunning());
}

TEST_F(DrawablesTest, ProgressTimerBarShowsThePercentage) {
    struct Case {
        Vec2 midpoint;
        Vec2 rate;
        float percentage;
        Rect fraction;
    };
    // On an axis with rate 1 the shown part is the percentage, growing out from the midpoint: 50
    // around 0.5 covers 0.25 to 0.75. An axis with rate 0 stays fully shown, and 150 counts as
    // 100.
    const Case cases[] = {
        {{0, 0.5f}, {1, 0}, 0, {0, 0, 0, 1}},
        {{0, 0.5f}, {1, 0}, 50, {0, 0, 0.5f, 1}},
        {{0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},
        {{0.5f, 0}, {0, 1}, 50, {0, 0, 1, 0.5f}},
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
        {{0, 0.5f}, {1, 0}, 150, {0, 0, 1, 1}},
    };
    RefPtr<ProgressTimer> timer = ProgressTimer::create(Sprite::create("box.png").get());
    ASSERT_TRUE(timer);
    timer->setType(ProgressTimer::Type::BAR);
    for (const Case& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        EXPECT_EQ(timer->getShownFraction(), c.fraction) << c.percentage;
    }
    timer->setMidpoint({0, 0.5f});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(0);
    // At 0 there is no quad at all, rather than one without width.
    EXPECT_TRUE(timer->getLocalQuads().empty());
    timer->setPercentage(50);
    const Quad q = timer->getLocalQuads().at(0);
    EXPECT_EQ(q.vertices[Quad::TOP_RIGHT].position, Vec2(50, 100));
    EXPECT_NEAR(q.vertices[Quad::TOP_RIGHT].texCoords.x, 0.5f, 1e-6f);
    // The content size stays that of the whole picture, however little of it is shown.
    EXPECT_EQ(timer->getContentSize(), Size(100, 100));
}

TEST(DrawNodeTest, ShapesBecomeTrianglesTintedByTheNode) {
    RefPtr<DrawNode> node = DrawNode::create();
    const Vec2 pentagon[5] = {{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}};
    node->drawSolidPoly(pentagon, 5, Color4F{1, 0, 0, 1});
    // A convex polygon of 5 corners splits into 5 - 2 = 3 triangles, so 9 vertices.
    EXPECT_EQ(node->getTriangles().size(), 9u);
    node->drawPolygon(pentagon, 5, Color4F{1, 0, 0, 1}, 1.0f, Color4F{0, 0, 1, 1});
    // The second polygon adds its own 9 fill vertices and, for its border, two triangles on each
    // of the 5 edges.
    EXPECT_EQ(node->getTriangles().size(), 9u + 9u + 5u * 6u);
    node->drawLine({0, 0}, {0, 0}, Color4F{});  // zero length draws nothing
    node->clear();
    node->drawDot({0, 0}, 2, Color4F{1, 1, 1, 1});
    // These 48 vertices belong to the dot alone. The polygons also came to 9 + 9 + 30 = 48, so
    // without the clear there would be 96.
    EXPECT_EQ(node->getTriangles().size(), 48u);
    node->setOpacity(128);
    RecordingRenderer renderer;
    renderer.beginFrame();
    node->draw(renderer, AffineTransform::identity());
    EXPECT_EQ(std::get<TrianglesCommand>(renderer.lastCommands().at(0)).vertices[0].color.a, 128);
    EXPECT_EQ(renderer.getDrawStats(), (DrawStats{1, 48}));
}

}  // namespace
}  // namespace qm::test
