/*
 * Tests nodes as a tree: child order and ownership, enter and exit calls, cleanup of schedules and
 * actions, cascading opacity and colour, and conversion between coordinate spaces. Tests that need
 * a running scene attach their nodes to the fixture's scene, while the others build free-standing
 * trees. Schedules and actions advance through frames(), which drives the director's main loop, so
 * they can be watched on nodes that are in no scene at all.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace qm::test {
namespace {

class NodeTest : public SceneTest {};

// Lists the tags in the order in which the parent holds its children, which makes the sorted order
// easy to compare.
std::vector<int> tagsOf(const Node& parent) {
    std::vector<int> tags;
    for (const Node* child : parent.getChildren()) {
        tags.push_back(child->getTag());
    }
    return tags;
}

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A node that writes its enter and exit calls into a shared journal.
class JournalNode : public Node {
public:
    // The journal is held by reference, so it has to be declared before the nodes that write to it
    // and outlive them.
    JournalNode(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}
    void onEnter() override {
        // Written before the base call, so anything the base call sets off is journalled after
        // this node's own entry.
        journal_.push_back("enter " + label_);
        Node::onEnter();
    }
    void onExit() override {
        journal_.push_back("exit " + label_);
        Node::onExit();
    }

private:
    std::vector<std::string>& journal_;
    std::string label_;
};

TEST_F(NodeTest, ChildrenAreSortedByLocalZWithTiesInInsertionOrder) {
    RefPtr<Node> parent = Node::create();
    // Each child's tag is its index here. The two -1 entries give tags 1 and 4, the 0 gives tag 3,
    // and the three 5s give tags 0, 2 and 5.
    const int zs[] = {5, -1, 5, 0, -1, 5};
    for (int i = 0; i < 6; ++i) {
        RefPtr<Node> child = Node::create();
        parent->addChild(child.get(), zs[i], i);
    }
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 4, 3, 0, 2, 5}));

    // Re-sorting puts the node after the siblings that already had its new z-order.
    parent->getChildByTag(5)->setLocalZOrder(-1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 4, 5, 3, 0, 2}));
    parent->getChildByTag(1)->setLocalZOrder(10);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{4, 5, 3, 0, 2, 1}));
    // Setting the same z-order again keeps the place.
    parent->getChildByTag(4)->setLocalZOrder(-1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{4, 5, 3, 0, 2, 1}));
}

TEST_F(NodeTest, AddChildKeepsOwnershipRulesAndLooksUpByTagAndName) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    RefPtr<Node> child = Node::create();
    a->addChild(child.get(), 3, "kid");
    EXPECT_EQ(child->referenceCount(), 2);  // ours and the parent's
    // A child with a parent is not adopted a second time, and keeps its name.
    b->addChild(child.get(), 1, "other");
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(child->getName(), "kid");
    EXPECT_EQ(a->getChildByName("kid"), child.get());
    EXPECT_EQ(a->getChildByName("none"), nullptr);
    // A node cannot become its own child. The call is ignored, and the count of 1 is still "kid".
    a->addChild(a.get());
    EXPECT_EQ(a->getChildrenCount(), 1u);

    a->removeChildByName("kid");
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->referenceCount(), 1);
    // Removing a node that is not a child does nothing.
    b->removeChild(child.get());
    EXPECT_EQ(child->referenceCount(), 1);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> journal;
    RefPtr<Node> parent = make<JournalNode>(journal, "parent");
    RefPtr<Node> child = make<JournalNode>(journal, "child");
    parent->addChild(child.get());
    EXPECT_TRUE(journal.empty());  // not under the running scene yet

    scene->addChild(parent.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter child"}));
    EXPECT_TRUE(child->isRunning());

    journal.clear();
    // Leaving the scene sends the exit calls even when cleanup is off; that flag decides the fate
    // of actions and schedules, not of enter and exit.
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit parent", "exit child"}));
    EXPECT_FALSE(child->isRunning());

    journal.clear();
    scene->addChild(parent.get());
    director().reset();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"enter parent", "enter child", "exit parent", "exit child"}));
    EXPECT_EQ(director().getRunningScene(), nullptr);
}

// Cleanup on the parent reaches the child, where the schedule and the action live. Without it both
// carry on for all three frames although the child is no longer in a scene, so taking a node out
// does not by itself stop its work.
TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndSchedulesOfTheSubtree) {
    for (const bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
        RefPtr<Node> parent = attached();
        RefPtr<Node> child = Node::create();
        parent->addChild(child.get());
        int ticks = 0;
        child->schedule([&ticks](float) { ++ticks; }, "tick");
        RefPtr<CountingAction> action = make<CountingAction>(100);
        child->runAction(action.get());

        parent->removeFromParentAndCleanup(cleanup);
        frames(3);
        EXPECT_EQ(ticks, cleanup ? 0 : 3);
        EXPECT_EQ(action->steps(), cleanup ? 0 : 3);
        EXPECT_EQ(child->isScheduled("tick"), !cleanup);
        EXPECT_EQ(child->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        // Without cleanup the schedule is still live at this point, and its callback refers to the
        // counter of this pass, so it must be stopped before the counter goes away.
        child->cleanup();
    }
}

TEST_F(NodeTest, DestroyedNodeStopsItsSchedules) {
    int ticks = 0;
    {
        // This is the sole reference to a node that is in no scene. It ticks once, then the end of
        // the block destroys it; the schedule neither keeps the node alive nor fires again.
        RefPtr<Node> node = Node::create();
        node->schedule([&ticks](float) { ++ticks; }, "tick");
        frames(1);
    }
    frames(2);
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeTest, CascadeOpacityAndColourReachDescendantsOnlyWhenEnabled) {
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    RefPtr<Node> grandchild = Node::create();
    parent->addChild(child.get());
    child->addChild(grandchild.get());
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascade yet

    parent->setCascadeOpacityEnabled(true);
    // Displayed opacity is the node's own value scaled by the parent's displayed one: 128 * 128 /
    // 255 is about 64. The node's own opacity is left alone, which is why it can be restored
    // later.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setOpacity(0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
    EXPECT_EQ(grandchild->getOpacity(), 255);

    // A child removed from a cascading parent shows its own values again; one added takes them on.
    child->removeFromParentAndCleanup(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setOpacity(255);
    parent->addChild(child.get());
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B{255, 128, 0});
    child->setColor(Color3B{128, 255, 255});
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    // Opacity and colour cascade by separate switches. The child passes on its opacity but not its
    // colour, so the grandchild stays white.
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::white());
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    float scaleX;
    float scaleY;
    float rotation;
    bool ignoreAnchor;
    Vec2 local;
    // Where the local point should land in the parent's space.
    Vec2 expectedParent;
};

// A local point is scaled and then turned clockwise about the anchor, and the anchor is placed at
// the position. With a 100 x 50 node the middle anchor is (50, 25), so scaling by 2 and 3 puts the
// local origin at (200 - 2 * 50, 300 - 3 * 25) = (100, 225). When the anchor is ignored, the
// unscaled bottom left corner sits at the position, but scaling still works about the anchor: 50 -
// 2 * 50 = -50 and 25 - 2 * 25 = -25.
TEST_F(NodeTest, NodeToParentTransformPlacesLocalPoints) {
    const Size content(100, 50);
    const TransformCase cases[] = {
        {"anchor at the middle", {200, 300}, {0.5f, 0.5f}, 1, 1, 0, false, {0, 0}, {150, 275}},
        {"anchor corner", {200, 300}, {0, 0}, 1, 1, 0, false, {10, 20}, {210, 320}},
        {"scaled about the anchor", {200, 300}, {0.5f, 0.5f}, 2, 3, 0, false, {0, 0}, {100, 225}},
        {"clockwise quarter turn", {0, 0}, {0, 0}, 1, 1, 90, false, {10, 0}, {0, -10}},
        {"turn about the anchor", {200, 300}, {0.5f, 0.5f}, 1, 1, 90, false, {100, 25}, {200, 250}},
        {"scale then turn", {0, 0}, {0, 0}, 2, 1, 180, false, {10, 5}, {-20, -5}},
        {"ignoring the anchor", {200, 300}, {0.5f, 0.5f}, 1, 1, 0, true, {0, 0}, {200, 300}},
        {"ignoring the anchor, scaled about it", {0, 0}, {0.5f, 0.5f}, 2, 2, 0, true, {0, 0}, {-50, -25}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = Node::create();
        node->setContentSize(content);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(node->getNodeToParentTransform().apply(c.local), c.expectedParent);
        // A parentless node's world is its parent space, and the conversions invert each other.
        expectNear(node->convertToNodeSpace(c.expectedParent), c.local);
    }
}

TEST_F(NodeTest, ConversionsComposeThroughRotatedAndScaledParents) {
    RefPtr<Node> parent = attached();
    parent->setContentSize(Size(200, 200));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(Vec2(360, 640));
    parent->setRotation(90);
    parent->setScale(2);
    RefPtr<Node> child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(Vec2(150, 100));  // 50 right of the parent's centre
    parent->addChild(child.get());

    // 50 right, doubled and turned clockwise: 100 below the parent's position.
    expectNear(child->convertToWorldSpaceAR(Vec2()), Vec2(360, 540));
    expectNear(child->convertToNodeSpaceAR(Vec2(360, 540)), Vec2());
    // The AR conversions measure from the anchor and the plain ones from the bottom left corner.
    // In a 20 x 10 child, (10, 5) is the anchor, so both give the same world point.
    expectNear(child->convertToWorldSpace(Vec2(10, 5)), Vec2(360, 540));
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace(Vec2(3, 7))), Vec2(3, 7));

    // The box is in the parent's space, so the parent's turn and scale do not enter into it: 150 -
    // 10 = 140 and 100 - 5 = 95. The child's own quarter turn swaps width and height.
    const Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.minX(), 140, 1e-3f);
    EXPECT_NEAR(box.minY(), 95, 1e-3f);
    EXPECT_NEAR(box.size.width, 20, 1e-3f);
    child->setRotation(90);
    EXPECT_NEAR(child->getBoundingBox().size.width, 10, 1e-3f);
    EXPECT_NEAR(child->getBoundingBox().size.height, 20, 1e-3f);
}

TEST_F(NodeTest, LayerFillsTheVisibleAreaFromItsBottomLeft) {
    // Set before the layer is created, so that the layer is measured against a cropped view of
    // about 590.77 x 1280 instead of the full design.
    director().setFrameSize(Size(1080, 2340));
    RefPtr<Layer> layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), director().getVisibleSize());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    layer->setPosition(director().getVisibleOrigin());
    scene->addChild(layer.get());
    // The bottom left corner lands on the position although the anchor is the middle, so a layer
    // ignores its anchor for placement.
    expectNear(layer->convertToWorldSpace(Vec2()), director().getVisibleOrigin());
    // Scaling turns it about its middle, which stays put.
    const Vec2 middle = layer->convertToWorldSpaceAR(Vec2());
    layer->setScale(0.5f);
    expectNear(layer->convertToWorldSpaceAR(Vec2()), middle);
}

}  // namespace
}  // namespace qm::test
