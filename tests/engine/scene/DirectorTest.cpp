/*
 * Checks how the director maps the window onto the design, orders nodes for drawing, runs a frame,
 * resets and changes scenes. The view tests feed tables of frame sizes and compare scales, visible
 * area and converted points. The others build nodes under a running scene, advance the main loop
 * by hand and read back counters, journals and what a recording renderer was given. The fixture
 * resets the engine around each test, so frame size, renderer and scene do not carry over.
 */
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scheduler.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace qm::test {
namespace {

class DirectorTest : public SceneTest {};

// Scales are frame pixels per design unit, whereas the visible size and origin are in design
// units.
struct ViewportCase {
    ResolutionPolicy policy;
    Size frame;
    float scaleX;
    float scaleY;
    Size visible;
    Vec2 origin;
};

TEST_F(DirectorTest, VisibleSizeAndOriginFollowTheFrame) {
    // NO_BORDER takes the larger axis ratio, SHOW_ALL the smaller, and EXACT_FIT each axis by
    // itself. For 1080x2340 the ratios are 1080/720 = 1.5 and 2340/1280 = 1.828125. With the
    // larger one the visible width is 1080/1.828125 = 590.77, and half of the missing 129.23 gives
    // the origin x of 64.615.
    const ViewportCase cases[] = {
        {ResolutionPolicy::NO_BORDER, {450, 800}, 0.625f, 0.625f, {720, 1280}, {0, 0}},
        {ResolutionPolicy::NO_BORDER, {1080, 1920}, 1.5f, 1.5f, {720, 1280}, {0, 0}},
        // Taller than the design: the sides are cropped.
        {ResolutionPolicy::NO_BORDER, {1080, 2340}, 1.828125f, 1.828125f, {590.7692f, 1280}, {64.6154f, 0}},
        // Wider than the design: top and bottom are cropped.
        {ResolutionPolicy::NO_BORDER, {1536, 2048}, 2.133333f, 2.133333f, {720, 960}, {0, 160}},
        {ResolutionPolicy::SHOW_ALL, {1080, 2340}, 1.5f, 1.5f, {720, 1280}, {0, 0}},
        {ResolutionPolicy::EXACT_FIT, {1080, 2340}, 1.5f, 1.828125f, {720, 1280}, {0, 0}},
    };
    for (const ViewportCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.policy) << " " << c.frame.width << "x" << c.frame.height);
        director().setFrameSize(c.frame);
        director().setDesignResolutionSize(Size(720, 1280), c.policy);
        EXPECT_NEAR(director().getScaleX(), c.scaleX, 1e-4f);
        EXPECT_NEAR(director().getScaleY(), c.scaleY, 1e-4f);
        EXPECT_NEAR(director().getVisibleSize().width, c.visible.width, 1e-3f);
        EXPECT_NEAR(director().getVisibleSize().height, c.visible.height, 1e-3f);
        EXPECT_NEAR(director().getVisibleOrigin().x, c.origin.x, 1e-3f);
        EXPECT_NEAR(director().getVisibleOrigin().y, c.origin.y, 1e-3f);
    }
}

TEST_F(DirectorTest, ConvertToGLMapsFramePixelsOntoTheDesign) {
    struct Case {
        Size frame;
        Vec2 pixel;
        Vec2 world;
    };
    // Pixel y grows downwards and world y upwards. In a 1536x2048 frame the visible height is 960
    // starting at 160, so the top left pixel maps to y = 160 + 960 = 1120.
    const Case cases[] = {
        {{720, 1280}, {0, 0}, {0, 1280}},
        {{450, 800}, {225, 400}, {360, 640}},
        {{450, 800}, {0, 800}, {0, 0}},
        // The frame's left edge shows the visible origin, not the design's left edge.
        {{1080, 2340}, {0, 2340}, {64.6154f, 0}},
        {{1080, 2340}, {540, 1170}, {360, 640}},
        {{1536, 2048}, {0, 0}, {0, 1120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        // Only the frame size changes here. The scale and origin have to follow without the design
        // resolution being set again.
        director().setFrameSize(c.frame);
        const Vec2 world = director().convertToGL(c.pixel);
        EXPECT_NEAR(world.x, c.world.x, 1e-3f);
        EXPECT_NEAR(world.y, c.world.y, 1e-3f);
        // The way back must undo the crop offset and the flipped y axis as well as the scale.
        const Vec2 back = director().convertToFrame(world);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-2f);
    }
}

// Builds a small tree under the scene: nodes named by label, each with (parent, local z, global z).
struct TreeNode {
    std::string name;
    std::string parent;  // "" for the scene
    int localZ;
    float globalZ = 0.0f;
    bool visible = true;
};

struct DrawOrderCase {
    const char* title;
    std::vector<TreeNode> nodes;
    std::vector<std::string> order;
};

// The scene graph order puts children with negative local z before their parent and the rest after
// it. Global z then sorts that list, and equal values keep their places. In the third case the
// walk gives scene, top, p, q, top2, back; with global z of 1 for top and top2 and -1 for back,
// this becomes back, scene, p, q, top, top2.
TEST_F(DirectorTest, DrawOrderSortsByGlobalThenSceneGraphOrder) {
    const DrawOrderCase cases[] = {
        {"siblings by local z, ties by insertion",
         {{"a", "", 1}, {"b", "", 0}, {"c", "", 1}, {"d", "", -1}},
         {"d", "scene", "b", "a", "c"}},
        {"negative children before their parent",
         {{"p", "", 0}, {"under", "p", -2}, {"over", "p", 0}, {"under2", "p", -1}},
         {"scene", "under", "under2", "p", "over"}},
        {"global z lifts a node over everything, keeping scene order among equals",
         {{"p", "", 0},
          {"top", "p", -5, 1.0f},
          {"q", "", 1},
          {"top2", "q", 0, 1.0f},
          {"back", "q", 0, -1.0f}},
         {"back", "scene", "p", "q", "top", "top2"}},
        {"an invisible node hides its subtree",
         {{"p", "", 0, 0.0f, false}, {"child", "p", 0, 5.0f}, {"q", "", 1}},
         {"scene", "q"}},
    };
    for (const DrawOrderCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Also ends the scene the fixture started, so each case draws only its own tree.
        director().reset();
        RefPtr<Scene> root = Scene::create();
        root->setName("scene");
        director().runWithScene(root.get());
        // Holds plain pointers: once the loop's RefPtr is gone, the tree keeps each node alive.
        // The empty name stands for the scene.
        std::map<std::string, Node*> byName{{"", root.get()}};
        for (const TreeNode& s : c.nodes) {
            RefPtr<Node> node = Node::create();
            node->setName(s.name);
            node->setGlobalZOrder(s.globalZ);
            node->setVisible(s.visible);
            // at() throws for an unknown name, so a table must list a parent before its children.
            byName.at(s.parent)->addChild(node.get(), s.localZ);
            byName[s.name] = node.get();
        }
        std::vector<std::string> names;
        for (const Node* n : director().drawOrder()) {
            names.push_back(n->getName());
        }
        EXPECT_EQ(names, c.order);
    }
}

TEST_F(DirectorTest, FrameRunsActionsThenSchedulesThenDrawsTheScene) {
    std::vector<std::string> journal;
    RefPtr<Node> node = attached();
    node->setName("node");
    scene->setName("scene");
    // A length of 100 steps keeps the action from finishing within the few frames run here.
    RefPtr<CountingAction> action = make<CountingAction>(100, [&journal] { journal.push_back("action"); });
    // Scheduled first, still runs after the action.
    node->schedule([&journal](float) { journal.push_back("schedule"); }, "k");
    node->runAction(action.get());

    RecordingRenderer renderer;
    frames(1);  // no renderer: nothing drawn
    director().setRenderer(&renderer);
    frames(2);
    // Three pairs come from one frame without a renderer and two with it, so actions and schedules
    // do not depend on drawing.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"action", "schedule", "action", "schedule", "action", "schedule"}));
    ASSERT_EQ(renderer.frameCount(), 2u);
    EXPECT_EQ(renderer.lastFrame(), (std::vector<const Node*>{scene.get(), node.get()}));
    node->setVisible(false);
    frames(1);
    EXPECT_EQ(renderer.lastFrame(), (std::vector<const Node*>{scene.get()}));
    // The total of 1 + 2 + 1 frames includes the one that ran before a renderer was set.
    EXPECT_EQ(director().getTotalFrames(), 4u);
    EXPECT_NEAR(director().getTotalTime(), 4.0 / 60.0, 1e-6);
}

TEST_F(DirectorTest, ResetDropsEverythingButTheView) {
    director().setFrameSize(Size(1080, 2340));
    RefPtr<Node> node = attached();
    int ticks = 0;
    node->schedule([&ticks](float) { ++ticks; }, "k");
    RefPtr<CountingAction> action = make<CountingAction>(100);
    node->runAction(action.get());
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    // The flag does not hold back frames driven by mainLoop, as the two below still count. It is
    // changed only to show that reset turns it on again.
    director().stopAnimation();
    frames(2);

    director().reset();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(director().getRenderer(), nullptr);
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(director().getTotalFrames(), 0u);
    EXPECT_EQ(director().getTotalTime(), 0.0);
    EXPECT_EQ(director().getScheduler().getElapsed(), 0.0);
    EXPECT_EQ(action->stops(), 1);
    frames(2);
    // All three counts stay at the two frames run before the reset, so the later two reached
    // neither the callback, nor the action, nor the renderer.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(action->steps(), 2);
    EXPECT_EQ(renderer.frameCount(), 2u);
    // The frame size is the one setting made in this test that outlives the reset.
    EXPECT_EQ(director().getFrameSize(), Size(1080, 2340));
}

TEST_F(DirectorTest, ReplacingTheSceneCleansUpTheOldOne) {
    RefPtr<Node> node = attached();
    int ticks = 0;
    node->schedule([&ticks](float) { ++ticks; }, "k");
    RefPtr<Scene> next = Scene::create();
    director().replaceScene(next.get());
    frames(1);
    // No frame ran before the swap, so a single tick would mean that the old scene's callback had
    // survived it.
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_TRUE(next->isRunning());
    EXPECT_EQ(director().getRunningScene(), next.get());
}

}  // namespace
}  // namespace qm::test
