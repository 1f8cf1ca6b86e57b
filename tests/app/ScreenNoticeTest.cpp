/*
 * Puts a notice over the booted title screen and reads it back from the director's draw order, so
 * the checks see the same label, in the same place, that a frame would draw. The second case
 * covers the answer when there is no scene to carry a notice.
 */
#include "app/ScreenNotice.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/draw/Label.h"
#include "engine/scene/Director.h"
#include "tests/support/GameHarness.h"

namespace qm::test {
namespace {

TEST(ScreenNoticeTest, TheNoticeDrawsLastOverTheTitleScreenAtTheTop) {
    GameHarness harness;
    harness.bootToTitle();
    // The title's pop-ins are over.
    harness.runFor(2.0);
    ASSERT_TRUE(harness.root().fnTitleCheck());
    ASSERT_TRUE(showScreenNotice("Progress will not be saved: /data cannot be written."));
    harness.step();

    const std::vector<Node*> order = Director::getInstance().drawOrder();
    ASSERT_GT(order.size(), 1u);
    const auto* label = dynamic_cast<const Label*>(order.back());
    ASSERT_NE(label, nullptr) << "something draws over the notice";
    EXPECT_EQ(label->getString(), "Progress will not be saved: /data cannot be written.");
    const Size visible = Director::getInstance().getVisibleSize();
    const Vec2 origin = Director::getInstance().getVisibleOrigin();
    ASSERT_FALSE(label->getQuads().empty());
    for (const LabelQuad& quad : label->getQuads()) {
        // The quads are in the label's own space and are taken to world space first. With the
        // origin at 0 and a visible height of 1000, each glyph's lower edge has to be at 850 or
        // above.
        const Vec2 low = label->getNodeToWorldTransform().apply({quad.rect.minX(), quad.rect.minY()});
        const Vec2 high = label->getNodeToWorldTransform().apply({quad.rect.maxX(), quad.rect.maxY()});
        EXPECT_GE(low.x, origin.x);
        EXPECT_LE(high.x, origin.x + visible.width);
        EXPECT_LE(high.y, origin.y + visible.height);
        EXPECT_GE(low.y, origin.y + visible.height * 0.85f) << "not at the top";
    }
}

TEST(ScreenNoticeTest, WithoutARunningSceneThereIsNoNotice) {
    resetEngine();
    EXPECT_FALSE(showScreenNotice("Progress will not be saved."));
}

}  // namespace
}  // namespace qm::test
