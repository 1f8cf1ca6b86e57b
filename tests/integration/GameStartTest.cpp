// Whole starts of the game through the harness: a first start, an interrupted tutorial, a later
// start on the same profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/core/GameBase.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::test::GameHarness;
using qm::test::tutorialEvents;

TEST(GameStartTest, AFirstStartShowsTheTitleThenBeginsTheTutorial) {
    GameHarness harness;
    harness.launch();
    harness.runFor(5.0);

    EXPECT_TRUE(qm::Log::contains("### mainscene.cpp ###"));
    EXPECT_TRUE(qm::Log::contains("### fnChangeState 5 ###"));
    EXPECT_TRUE(qm::Log::contains("### first play cycle ###"));
    EXPECT_FALSE(harness.root().fnTitleCheck());

    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_2);
    EXPECT_TRUE(tutorial->getTutorialTouchLock());
    EXPECT_EQ(harness.store().getIntegerForKey("Tutorial"), 2);
    EXPECT_EQ(tutorialEvents(harness), std::vector<std::string>{"1"});
    // While the tutorial runs the idle timer stays at 0 and no time away is credited.
    EXPECT_FLOAT_EQ(harness.root().getNotActionTimer(), 0.0f);
    EXPECT_FALSE(harness.store().hasKey("SaveTime"));
}

TEST(GameStartTest, ALaterStartCountsAnInterruptedTutorialAsFinished) {
    GameHarness harness;
    harness.bootToPlay();
    ASSERT_EQ(harness.store().getIntegerForKey("Tutorial"), 2);
    const std::string cash = harness.store().getStringForKey("Cash");

    harness.restart();
    harness.bootToPlay();
    EXPECT_TRUE(GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH));
    EXPECT_TRUE(tutorialEvents(harness).empty());
    EXPECT_EQ(harness.store().getStringForKey("Cash"), cash);
    EXPECT_EQ(harness.store().getIntegerForKey("SaveTime"), static_cast<int>(qm::Clock::shared().now()));

    harness.step(120);
    EXPECT_NEAR(harness.root().getNotActionTimer(), 2.0f, 1e-3);
}

}  // namespace
