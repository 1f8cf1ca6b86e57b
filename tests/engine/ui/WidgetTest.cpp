/*
 * Sends touches through the scene's dispatcher and checks which callbacks a widget reports and
 * when it is highlighted. The tests place widgets at known world points, journal their callbacks
 * with `listen`, drive them with `tap` or single `touch` calls, and compare the result of `take`.
 * Since `take` empties the journal, each comparison covers only what happened since the previous
 * one. Loops over cases share one scene, so they detach their widgets before the next round.
 */
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace qm::test {
namespace {

using Journal = std::vector<std::string>;

class WidgetTest : public UiTest {
protected:
    // A 100 x 50 touchable widget whose content spans world (150..250, 375..425).
    RefPtr<Widget> button(Node* parent = nullptr) {
        RefPtr<Widget> w = Widget::create();
        w->setContentSize(Size(100, 50));
        // The position is the centre of the content: 200 - 50 to 200 + 50 across and 400 - 25 to
        // 400 + 25 up. The taps in the tests rely on these bounds.
        w->setPosition(Vec2(200, 400));
        w->setTouchEnabled(true);
        (parent != nullptr ? parent : scene.get())->addChild(w.get());
        return w;
    }
};

TEST_F(WidgetTest, ReleaseInsideEndsAndReleaseOutsideCancels) {
    struct Case {
        const char* name;
        Vec2 press;
        std::vector<Vec2> path;
        Journal expected;
    };
    // The upper bounds count as inside, so (250, 425) still hits, while x = 149 is one point short
    // of the left edge at 150. A move outside is still reported as moved; only the position of the
    // release decides between ended and canceled.
    const Case cases[] = {
        {"tap inside", {160, 380}, {}, {"w began", "w ended"}},
        {"on the edge", {250, 425}, {}, {"w began", "w ended"}},
        {"slide out and back",
         {200, 400},
         {{400, 400}, {210, 410}},
         {"w began", "w moved", "w moved", "w ended"}},
        {"slide out", {200, 400}, {{200, 500}}, {"w began", "w moved", "w canceled"}},
        {"press outside", {149, 400}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Widget> w = button();
        listen(w.get(), "w");
        tap(c.press, c.path);
        EXPECT_EQ(take(), c.expected);
        EXPECT_FALSE(w->isHighlighted());
        // The scene holds its own reference, so without this the widget would stay at the same
        // spot and compete for the next case's touches.
        w->removeFromParent();
    }
}

// Highlight and press are separate states: leaving the widget drops the highlight, and coming back
// restores it without a new press. The release clears both.
TEST_F(WidgetTest, HighlightFollowsTheFingerWhileHeld) {
    RefPtr<Widget> w = button();
    touch(TouchPhase::BEGAN, {200, 400});
    EXPECT_TRUE(w->isHighlighted());
    EXPECT_TRUE(w->isPressActive());
    touch(TouchPhase::MOVED, {600, 400});
    EXPECT_FALSE(w->isHighlighted());
    touch(TouchPhase::MOVED, {200, 410});
    EXPECT_TRUE(w->isHighlighted());
    touch(TouchPhase::ENDED, {200, 410});
    EXPECT_FALSE(w->isHighlighted());
    EXPECT_FALSE(w->isPressActive());
}

TEST_F(WidgetTest, HitTestUsesTheWorldTransformOfTheParents) {
    RefPtr<Node> parent = attached();
    parent->setPosition(Vec2(300, 0));
    parent->setScale(2.0f);
    RefPtr<Widget> w = button(parent.get());
    // Content 100 x 50 around (200, 400) in the parent: world x 600 + 2 * (-50..50), y 800 + 2 * (-25..25).
    listen(w.get(), "w");
    // The centre maps to (300 + 2 * 200, 2 * 400) = (700, 800), so the widget covers x 600..800
    // and y 750..850. This first tap would hit only if the parent's transform were ignored; (795,
    // 845) lies just within the far corner.
    tap({201, 401});
    EXPECT_TRUE(take().empty());
    tap({795, 845});
    EXPECT_EQ(take(), (Journal{"w began", "w ended"}));
}

TEST_F(WidgetTest, DisabledHiddenOrUntouchableWidgetsGetNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each receives
        // both widgets and changes one of them.
        void (*spoil)(Widget& w, Widget& parent);
    };
    const Case cases[] = {
        {"disabled", [](Widget& w, Widget&) { w.setEnabled(false); }},
        {"hidden", [](Widget& w, Widget&) { w.setVisible(false); }},
        {"hidden parent", [](Widget&, Widget& p) { p.setVisible(false); }},
        {"disabled parent widget", [](Widget&, Widget& p) { p.setEnabled(false); }},
        {"touch disabled", [](Widget& w, Widget&) { w.setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Widget> parent = Widget::create();
        scene->addChild(parent.get());
        RefPtr<Widget> w = button(parent.get());
        listen(w.get(), "w");
        // Spoiled before the press, so not even a began may be reported.
        c.spoil(*w, *parent);
        tap({200, 400});
        EXPECT_TRUE(take().empty());
        EXPECT_FALSE(w->isHighlighted());
        parent->removeFromParent();
    }
}

// The release lies inside the widget and would normally be an ended. A listener that heard began
// still gets a closing event, but one that does not count as a click.
TEST_F(WidgetTest, DisablingDuringAPressTurnsTheReleaseIntoCancel) {
    RefPtr<Widget> w = button();
    listen(w.get(), "w");
    touch(TouchPhase::BEGAN, {200, 400});
    w->setEnabled(false);
    touch(TouchPhase::ENDED, {200, 400});
    EXPECT_EQ(take(), (Journal{"w began", "w canceled"}));
}

TEST_F(WidgetTest, SwallowingDecidesWhetherTheWidgetBelowHearsTheTouch) {
    for (bool swallow : {true, false}) {
        SCOPED_TRACE(swallow ? "swallowing" : "not swallowing");
        RefPtr<Widget> below = button();
        // Both widgets cover the same area, and the one added later is asked first.
        RefPtr<Widget> above = button();
        above->setSwallowTouches(swallow);
        listen(below.get(), "below");
        listen(above.get(), "above");
        tap({200, 400});
        // Without swallowing, each phase reaches both widgets before the next phase is sent, so
        // the journal alternates between them.
        const Journal expected = swallow
                                     ? Journal{"above began", "above ended"}
                                     : Journal{"above began", "below began", "above ended", "below ended"};
        EXPECT_EQ(take(), expected);
        below->removeFromParent();
        above->removeFromParent();
    }
}

TEST_F(WidgetTest, CallbackMayRemoveAndReleaseTheWidget) {
    RefPtr<Widget> w = button();
    Widget* raw = w.get();
    int ended = 0;
    // The listener captures the raw pointer, since a RefPtr held here would keep the widget alive
    // and defeat the test. Removing the widget drops the scene's reference while its own callback
    // is still running, so the dispatch has to cope with that.
    raw->addTouchEventListener([&](Ref* sender, TouchEventType type) {
        EXPECT_EQ(sender, raw);
        if (type == TouchEventType::ENDED) {
            ++ended;
            raw->removeFromParent();
        }
    });
    w.reset();  // the scene holds the only reference now
    tap({200, 400});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The same point again: with the widget gone from the scene, the count must stay at 1.
    tap({200, 400});
    EXPECT_EQ(ended, 1);
}

TEST_F(WidgetTest, ClippingParentHidesChildrenOutsideItFromTouches) {
    RefPtr<ScrollView> view = ScrollView::create();
    // With the anchor at the lower left corner, the view covers x 0..300 and y 350..450, and child
    // positions are offsets from (0, 350).
    view->setAnchorPoint(Vec2(0, 0));
    view->setContentSize(Size(300, 100));
    view->setPosition(Vec2(0, 350));  // shows world y 350..450
    scene->addChild(view.get());
    RefPtr<Widget> inside = Widget::create();
    inside->setContentSize(Size(100, 50));
    inside->setPosition(Vec2(200, 50));  // world y 375..425
    inside->setTouchEnabled(true);
    RefPtr<Widget> below = Widget::create();
    below->setContentSize(Size(100, 50));
    below->setPosition(Vec2(200, -50));  // world y 275..325, scrolled out of view
    below->setTouchEnabled(true);
    view->getInnerContainer()->addChild(inside.get());
    view->getInnerContainer()->addChild(below.get());
    listen(inside.get(), "inside");
    listen(below.get(), "below");
    tap({200, 400});
    // This point is inside `below` (y 275..325) but under the view's lower edge at 350, so
    // clipping keeps the touch from it.
    tap({200, 300});
    EXPECT_EQ(take(), (Journal{"inside began", "inside ended"}));
    // Repeating the tap with clipping off shows that clipping alone blocked it, not the child's
    // placement.
    view->setClippingEnabled(false);
    tap({200, 300});
    EXPECT_EQ(take(), (Journal{"below began", "below ended"}));
}

}  // namespace
}  // namespace qm::test
