/*
 * Checks how a list places its items inside the scrolled inner container and how it brings a
 * chosen item into view. The fixture puts one empty list in the scene; tests fill it with rows,
 * then compare the items' bounding boxes and the container's position with sums worked out by
 * hand. Coordinates grow upwards, so in a vertical list the first item has the largest y and the
 * container's y is negative while the top of long content is shown. The inner container never gets
 * shorter than the view, which is why short lists still measure 733.
 */
#include "engine/ui/ListView.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestSupport.h"

namespace qm::test {
namespace {

// A vertical list of 520 x 733 like the shop's, anchored at its centre.
class ListViewTest : public UiTest {
protected:
    // Centred on (360, 640), the view covers world x 100..620 and y 273.5..1006.5.
    void SetUp() override {
        UiTest::SetUp();
        list = ListView::create();
        list->setContentSize(Size(520, 733));
        list->setPosition(Vec2(360, 640));
        scene->addChild(list.get());
    }
    RefPtr<Widget> row(Size size = Size(516, 151), Vec2 anchor = Vec2(0.5f, 0.5f)) {
        RefPtr<Widget> w = Widget::create();
        w->setContentSize(size);
        w->setAnchorPoint(anchor);
        return w;
    }
    void fill(int count, float margin) {
        list->setItemsMargin(margin);
        for (int i = 0; i < count; ++i) {
            // The temporary pointer from row() is gone after this statement, so from here on the
            // item lives by the list's own reference.
            list->pushBackCustomItem(row().get());
        }
    }
    // The item's rectangle in the inner container.
    Rect box(std::size_t index) const { return list->getItem(index)->getBoundingBox(); }

    RefPtr<ListView> list;
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheMarginBetweenThem) {
    struct Case {
        int count;
        float margin;
        float innerHeight;
    };
    // Twenty rows need 3020 + 304 = 3324, more than the view. Three rows need only 453 + 42 = 495,
    // so the inner height stays at the view's 733 and the rows still start at the top. With one
    // row the margin of 50 must have no effect.
    const Case cases[] = {{20, 16, 20 * 151 + 19 * 16}, {3, 21, 733}, {1, 50, 733}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        list->removeAllItems();
        fill(c.count, c.margin);
        ASSERT_EQ(list->getItems().size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(list->getInnerContainerSize(), Size(520, c.innerHeight));
        // The list shows its top: the first item's top edge is the view's top edge.
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 733 - c.innerHeight);
        for (int i = 0; i < c.count; ++i) {
            const Rect r = box(static_cast<std::size_t>(i));
            // One step down is a row plus a margin. In the first case item 1 has its top at 3324 -
            // 167 = 3157.
            EXPECT_FLOAT_EQ(r.maxY(), c.innerHeight - static_cast<float>(i) * (151 + c.margin)) << i;
            EXPECT_FLOAT_EQ(r.midX(), 260) << i;  // centred across
        }
    }
}

TEST_F(ListViewTest, AnchorScaleAndGravityOfItemsAreRespected) {
    list->setItemsMargin(10);
    RefPtr<Widget> corner = row(Size(100, 40), Vec2(0, 0));
    // Opposite corner anchors make the two nodes' positions differ from their edges in different
    // ways, so the boxes only fit if the layout works from edges and allows for the anchor.
    RefPtr<Widget> scaled = row(Size(100, 40), Vec2(1, 1));
    scaled->setScale(2.0f);
    list->pushBackCustomItem(corner.get());
    list->pushBackCustomItem(scaled.get());
    EXPECT_EQ(box(0), Rect(210, 693, 100, 40));
    // Scaled by 2, the item takes up 200 x 80. It is centred at (520 - 200) / 2 = 160, and its
    // bottom is 693 - 10 - 80 = 603.
    EXPECT_EQ(box(1), Rect(160, 603, 200, 80));
    list->setGravity(ListView::Gravity::LEFT);
    EXPECT_FLOAT_EQ(box(1).minX(), 0);
    list->setGravity(ListView::Gravity::RIGHT);
    EXPECT_FLOAT_EQ(box(0).maxX(), 520);
    // A gravity of the other axis centres.
    list->setGravity(ListView::Gravity::TOP);
    EXPECT_FLOAT_EQ(box(0).midX(), 260);
}

TEST_F(ListViewTest, InsertAndRemoveKeepOrderAndLayout) {
    fill(3, 16);
    const std::vector<Widget*> before = list->getItems();
    RefPtr<Widget> extra = row(Size(516, 400));
    list->insertCustomItem(extra.get(), 1);
    EXPECT_EQ(list->getItems(), (std::vector<Widget*>{before[0], extra.get(), before[1], before[2]}));
    EXPECT_EQ(list->getIndex(extra.get()), 1u);
    EXPECT_FLOAT_EQ(box(2).maxY(), box(1).minY() - 16);
    // Four rows have three gaps: 453 + 400 + 48 = 901.
    EXPECT_EQ(list->getInnerContainerSize().height, 151 * 3 + 400 + 3 * 16);

    // Holds the item through its removal, since the list may own the last reference and its parent
    // is read afterwards.
    RefPtr<Widget> first(before[0]);
    list->removeItem(0);
    EXPECT_EQ(list->getItems(), (std::vector<Widget*>{extra.get(), before[1], before[2]}));
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FLOAT_EQ(box(0).maxY(), list->getInnerContainerSize().height);
    list->removeItem(7);  // out of range: nothing
    list->removeLastItem();
    EXPECT_EQ(list->getItems().size(), 2u);

    // An item taken out by other means is no longer an item.
    extra->removeFromParent();
    EXPECT_EQ(list->getItems(), (std::vector<Widget*>{before[1]}));
    EXPECT_EQ(list->getIndex(extra.get()), ListView::npos);
    // An item that already has a parent is refused.
    RefPtr<Widget> owned = row();
    scene->addChild(owned.get());
    list->pushBackCustomItem(owned.get());
    EXPECT_EQ(list->getItems().size(), 1u);
}

TEST_F(ListViewTest, JumpToItemPutsTheItemPointAtTheViewPoint) {
    fill(20, 16);  // inner height 3324: y from -2591 (top) to 0 (bottom)
    struct Case {
        const char* name;
        std::size_t index;
        Vec2 ratio;
        Vec2 itemAnchor;
        float expectedY;
    };
    const Case cases[] = {
        // Item 2's centre is 409.5 below the inner top: 3324 - 409.5 = 2914.5 must meet 366.5.
        {"middle to middle", 2, {0.5f, 0.5f}, {0.5f, 0.5f}, 366.5f - 2914.5f},
        {"item top to view top", 5, {0.5f, 1.0f}, {0.5f, 1.0f}, 733.0f - (3324.0f - 5 * 167)},
        {"first item cannot go below the top", 0, {0.5f, 0.5f}, {0.5f, 0.5f}, -2591},
        {"last item stops at the bottom", 19, {0.5f, 0.5f}, {0.5f, 0.5f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case the same start, so no result can come from the jump before it.
        list->jumpToTop();
        // The wanted position is the view point minus the item point, then limited to -2591..0.
        // For item 0 that is 366.5 - 3248.5 = -2882, raised to -2591; for item 19 it is 366.5 -
        // 75.5 = 291, lowered to 0.
        list->jumpToItem(c.index, c.ratio, c.itemAnchor);
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.expectedY);
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0);
    }
    // Where the bounds allow, the item's centre lands on the view's centre in world space too.
    list->jumpToItem(2, {0.5f, 0.5f}, {0.5f, 0.5f});
    const Widget* item = list->getItem(2);
    // (258, 75.5) is the middle of a 516 x 151 row in its own coordinates.
    const Vec2 centre = item->convertToWorldSpace(Vec2(258, 75.5f));
    EXPECT_NEAR(centre.x, 360, 1e-3);
    EXPECT_NEAR(centre.y, 640, 1e-3);
    // Past the end: nothing moves.
    list->jumpToItem(20, {0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_EQ(list->getItem(2), item);
    EXPECT_NEAR(item->convertToWorldSpace(Vec2(258, 75.5f)).y, 640, 1e-3);
}

TEST_F(ListViewTest, HorizontalListsRunFromTheLeft) {
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setItemsMargin(20);
    for (int i = 0; i < 4; ++i) {
        list->pushBackCustomItem(row(Size(200, 100)).get());
    }
    EXPECT_EQ(list->getInnerContainerSize(), Size(4 * 200 + 3 * 20, 733));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(box(i).minX(), static_cast<float>(i) * 220) << i;
        EXPECT_FLOAT_EQ(box(i).midY(), 366.5f) << i;
    }
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0);
    list->jumpToItem(3, {1, 0.5f}, {1, 0.5f});
    // The last item's right edge at 860 meets the view's right edge at 520, which gives -340, the
    // far end of the range.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 520 - 860);
}

TEST_F(ListViewTest, DoLayoutPicksUpItemsThatChangedSize) {
    fill(2, 0);
    list->getItem(0)->setContentSize(Size(516, 300));
    // The size was changed on the item itself, not through the list, so the test asks for a new
    // layout before it reads the boxes. Both rows still fit in 733, so the second one's top moves
    // to 433.
    list->doLayout();
    EXPECT_FLOAT_EQ(box(1).maxY(), 733 - 300);
}

}  // namespace
}  // namespace qm::test
