#include <gtest/gtest.h>

#include "game/hud/GlowBlink.h"

namespace {

// The blink up to 255 at the edges of its parts: the first round rises from 50, later ones from 0.
TEST(GlowBlinkTest, OpacityFollowsTheRoundAtTheEdgesOfItsParts) {
    struct Case {
        double age;
        int opacity;
    };
    const Case cases[] = {
        {0.0, 50},   {0.25, 153}, {0.5 - 1e-7, 255}, {0.5, 255},
        {0.75, 255}, {1.0, 255},  {1.5, 128},        {2.0, 0},
        {2.25, 0},   {2.5, 0},    {2.75, 128},       {3.0, 255},
        {4.5, 0},    {5.0, 0},    {5.25, 128},       {2.5 * 400 + 0.25, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(GlowBlink::opacityAt(c.age, 255), c.opacity);
    }
    EXPECT_EQ(GlowBlink::opacityAt(0.5, 180), 180);
    EXPECT_EQ(GlowBlink::opacityAt(1.5, 180), 90);
}

TEST(GlowBlinkTest, StartShowsTheGlowAndPosesItAndItsChildren) {
    qm::RefPtr<qm::Node> glow = qm::Node::create();
    qm::RefPtr<qm::Node> copy = qm::Node::create();
    glow->addChild(copy.get());
    glow->setVisible(false);
    GlowBlink blink;
    EXPECT_FALSE(blink.started());
    blink.pose(10.0);  // not started: left alone
    EXPECT_EQ(glow->getOpacity(), 255);

    blink.start(*glow, 10.0, 255, 180);
    EXPECT_TRUE(blink.started());
    EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(glow->getOpacity(), 50);
    EXPECT_EQ(copy->getOpacity(), 50);
    blink.pose(11.5);
    EXPECT_EQ(glow->getOpacity(), 128);
    EXPECT_EQ(copy->getOpacity(), 90);
    blink.pose(9.0);  // a time before the start poses the start
    EXPECT_EQ(glow->getOpacity(), 50);
}

}  // namespace
