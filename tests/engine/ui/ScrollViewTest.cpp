/*
 * Moves a scroll view's inner container by drags, jumps and size changes, and checks where it ends
 * up. Positions are those of the container's lower left corner within the view, so on each axis
 * they run from view size minus inner size, a negative number, up to 0. Drags go through the event
 * dispatcher like real touches and take effect at once, while settling back after a bounce needs
 * frames to pass. The drawing test reads the recorded render commands instead, to see how the
 * content is clipped.
 */
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "engine/draw/DrawNode.h"
#include "engine/render/Renderer.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace qm::test {
namespace {

using Journal = std::vector<std::string>;

// A 200 x 300 vertical view at world (100..300, 100..400) over a 200 x 1000 inner container: the
// inner y runs from -700 (top shown, where it starts) to 0 (bottom shown).
class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create();
        // With the anchor in the corner, a world point is just 100 plus the point inside the view,
        // which the figures in the tests rely on.
        view->setAnchorPoint(Vec2(0, 0));
        view->setPosition(Vec2(100, 100));
        view->setContentSize(Size(200, 300));
        view->setInnerContainerSize(Size(200, 1000));
        scene->addChild(view.get());
    }
    // A finger drag from (200, fromY) by dy in steps of at most 50 points.
    void drag(float fromY, float dy) {
        touch(TouchPhase::BEGAN, {200, fromY});
        // A dy of 200 gives four moves of 50, and one shorter than 50 still gives a single move.
        // Each point is worked out from fromY, so rounding does not add up, and the release
        // repeats the last point and adds no movement.
        const int steps = std::max(1, static_cast<int>(std::fabs(dy) / 50.0f));
        for (int i = 1; i <= steps; ++i) {
            touch(TouchPhase::MOVED, {200, fromY + dy * static_cast<float>(i) / static_cast<float>(steps)});
        }
        touch(TouchPhase::ENDED, {200, fromY + dy});
    }
    float innerY() const { return view->getInnerContainerPosition().y; }

    RefPtr<ScrollView> view;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndKeepsTheTopWhenTheInnerSizeChanges) {
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -700));
    view->jumpToPercentVertical(50);
    // Half of the range from -700 to 0.
    EXPECT_FLOAT_EQ(innerY(), -350);
    view->setInnerContainerSize(Size(200, 1200));  // top edge stays 350 above the view's top
    // The inner top was at -350 + 1000 = 650 in the view; keeping it there with a height of 1200
    // gives 650 - 1200 = -550.
    EXPECT_FLOAT_EQ(innerY(), -550);
    view->setInnerContainerSize(Size(100, 100));  // never smaller than the view
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 300));
    // An inner container as large as the view leaves no range to scroll, so 0 is the only
    // position.
    EXPECT_FLOAT_EQ(innerY(), 0);
}

TEST_F(ScrollViewTest, WithoutBounceADragStopsAtTheBounds) {
    struct Case {
        const char* name;
        // 0 is the top of the content, y -700, and 100 is the bottom, y 0.
        float startPercent;
        float dy;
        float expectedY;
    };
    const Case cases[] = {
        {"finger up scrolls down the content", 0, 200, -500},
        {"finger down at the top stays", 0, -200, -700},
        {"finger up past the bottom stops", 0, 2000, 0},
        {"finger down past the top stops", 100, -2000, -700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->jumpToPercentVertical(c.startPercent);
        drag(200, c.dy);
        EXPECT_FLOAT_EQ(innerY(), c.expectedY);
        EXPECT_FALSE(view->isBouncing());
        // Time passes after the release to show that the content neither glides on nor springs
        // back.
        frames(20);
        EXPECT_FLOAT_EQ(innerY(), c.expectedY);
    }
}

TEST_F(ScrollViewTest, WithBounceADragGoesPastTheBoundAndSettlesBack) {
    view->setBounceEnabled(true);
    // At the top already: pulling down 200 moves the content at half speed, 100 past the bound.
    drag(200, -200);
    EXPECT_FLOAT_EQ(innerY(), -800);
    EXPECT_TRUE(view->isBouncing());
    // Rounded, because the division may come out just under a whole number and cutting it off
    // would lose the last frame.
    const int settleFrames = static_cast<int>(std::lround(ScrollView::kBounceBackDuration / kFrame));
    frames(settleFrames / 2);
    EXPECT_GT(innerY(), -800);
    EXPECT_LT(innerY(), -700);
    // Taking the remainder keeps the total at settleFrames even when that number is odd.
    frames(settleFrames - settleFrames / 2);
    EXPECT_FLOAT_EQ(innerY(), -700);
    EXPECT_FALSE(view->isBouncing());

    // A pull never goes more than half the view past the bound.
    drag(390, -2000);
    // Half speed alone would carry it 1000 past the bound; the limit is half of the 300 high view,
    // so it stops at -700 - 150.
    EXPECT_FLOAT_EQ(innerY(), -850);
    // A new press stops the settling where it is.
    touch(TouchPhase::BEGAN, {200, 200});
    frames(30);
    EXPECT_FLOAT_EQ(innerY(), -850);
    // Letting go without having moved must start the settling again, or the content would stay
    // past its bound.
    touch(TouchPhase::ENDED, {200, 200});
    frames(settleFrames);
    EXPECT_FLOAT_EQ(innerY(), -700);
}

TEST_F(ScrollViewTest, DirectionLimitsTheAxesThatMove) {
    view->setInnerContainerSize(Size(600, 1000));
    struct Case {
        ScrollView::Direction direction;
        Vec2 expected;
    };
    const Case cases[] = {
        {ScrollView::Direction::VERTICAL, {0, -600}},
        {ScrollView::Direction::HORIZONTAL, {-100, -700}},
        {ScrollView::Direction::BOTH, {-100, -600}},
        {ScrollView::Direction::NONE, {0, -700}},
    };
    for (const Case& c : cases) {
        view->setDirection(c.direction);
        // Each case starts from the same place, whatever the one before it moved.
        view->setInnerContainerPosition(Vec2(0, -700));
        touch(TouchPhase::BEGAN, {250, 200});
        // The finger goes 100 left and 100 up, so an axis that may move changes by -100 in x or
        // +100 in y, both within the bounds.
        touch(TouchPhase::MOVED, {150, 300});
        touch(TouchPhase::ENDED, {150, 300});
        EXPECT_EQ(view->getInnerContainerPosition(), c.expected) << static_cast<int>(c.direction);
    }
}

TEST_F(ScrollViewTest, ADragThatStartsOnAChildButtonScrollsOnlyPastTheThreshold) {
    RefPtr<Widget> child = Widget::create();
    child->setContentSize(Size(200, 100));
    child->setPosition(Vec2(100, 850));  // world y 100 + (-700) + 800..900 = 200..300
    child->setTouchEnabled(true);
    view->getInnerContainer()->addChild(child.get());
    listen(child.get(), "child");

    // Just under the threshold, so the child keeps the touch and gets its click while the content
    // stays still.
    const float small = ScrollView::kChildFocusCancelOffset - 2;
    tap({200, 250}, {{200, 250 + small}});
    EXPECT_EQ(take(), (Journal{"child began", "child moved", "child ended"}));
    EXPECT_FLOAT_EQ(innerY(), -700);

    // The first move of 20 crosses the threshold: the view takes the touch and the child hears a
    // cancel in place of a move. Those 20 points are not scrolled.
    tap({200, 250}, {{200, 270}, {200, 300}, {200, 330}});
    EXPECT_EQ(take(), (Journal{"child began", "child canceled"}));
    EXPECT_FLOAT_EQ(innerY(), -640);  // the moves after the takeover: 30 + 30

    // A disabled view neither scrolls nor lets its child be pressed.
    view->setEnabled(false);
    tap({200, 220}, {{200, 300}});
    EXPECT_TRUE(take().empty());
    EXPECT_FLOAT_EQ(innerY(), -640);
}

TEST_F(ScrollViewTest, AViewSwitchedOffDuringADragStaysWhereItIs) {
    touch(TouchPhase::BEGAN, {200, 200});
    touch(TouchPhase::MOVED, {200, 250});
    // Makes sure the drag is under way before the view is switched off; the two later moves would
    // otherwise have taken it to -550.
    ASSERT_FLOAT_EQ(innerY(), -650);
    view->setEnabled(false);
    touch(TouchPhase::MOVED, {200, 300});
    touch(TouchPhase::MOVED, {200, 350});
    touch(TouchPhase::ENDED, {200, 350});
    EXPECT_FLOAT_EQ(innerY(), -650);
    // Switched off, it takes no new drag either.
    drag(200, 100);
    EXPECT_FLOAT_EQ(innerY(), -650);
}

TEST_F(ScrollViewTest, DrawsItsContentInsideItsOwnRectangleAndPlainlyWithoutClipping) {
    RefPtr<DrawNode> row = DrawNode::create();
    row->drawSolidRect({0, 0}, {200, 1000}, Color4F{1, 0, 0, 1});
    view->getInnerContainer()->addChild(row.get());
    RecordingRenderer renderer;
    director().setRenderer(&renderer);

    director().mainLoop(1.0f / 60);
    const std::vector<RenderCommand> clipped = renderer.lastCommands();
    // The commands are indexed below, so a wrong count must end the test here.
    ASSERT_EQ(clipped.size(), 5u);
    EXPECT_EQ(std::get<StencilCommand>(clipped[0]).phase, StencilCommand::Phase::BEGIN_MASK);
    std::vector<Vec2> mask;
    for (const Vertex& v : std::get<TrianglesCommand>(clipped[1]).vertices) {
        mask.push_back(v.position);
    }
    // Two triangles that together cover the view's world rectangle, 100..300 by 100..400.
    EXPECT_EQ(mask,
              (std::vector<Vec2>{{100, 100}, {300, 100}, {300, 400}, {100, 100}, {300, 400}, {100, 400}}));
    EXPECT_EQ(std::get<StencilCommand>(clipped[2]).phase, StencilCommand::Phase::BEGIN_CONTENT);
    // The row starts at world y 100 - 700 = -600, far below the view: its vertices are left whole
    // and the stencil does the cutting.
    EXPECT_EQ(std::get<TrianglesCommand>(clipped[3]).vertices[0].position, Vec2(100, -600));
    EXPECT_EQ(std::get<StencilCommand>(clipped[4]).phase, StencilCommand::Phase::END);

    view->setClippingEnabled(false);
    director().mainLoop(1.0f / 60);
    ASSERT_EQ(renderer.lastCommands().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<TrianglesCommand>(renderer.lastCommands()[0]));
    director().setRenderer(nullptr);
}

TEST_F(ScrollViewTest, JumpsStayInsideTheBounds) {
    view->setInnerContainerSize(Size(500, 1000));
    view->setDirection(ScrollView::Direction::BOTH);
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(innerY(), 0);
    view->jumpToRight();
    // The x range is 200 - 500 = -300 up to 0, and jumping right leaves y where jumpToBottom put
    // it.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-300, 0));
    view->jumpToTop();
    view->jumpToLeft();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -700));
    view->jumpToPercentBothDirection(Vec2(50, 100));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-150, 0));
    view->jumpToPercentVertical(150);
    EXPECT_FLOAT_EQ(innerY(), 0);
    // An explicit position is taken as it is.
    view->setInnerContainerPosition(Vec2(10, 40));
    // Both values lie past the upper bound of 0, yet they are kept, unlike a percentage of 150.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(10, 40));
}

}  // namespace
}  // namespace qm::test
