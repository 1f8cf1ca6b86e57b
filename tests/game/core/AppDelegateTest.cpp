/*
 * Checks what the application delegate does at launch, when the game goes to the background and
 * when it comes back. The launch tests look at the view, the director and the running scene. The
 * resume tests delete the stored "SaveTime" first, so that its return shows that the time away was
 * credited. The harness plays the platform: background() stops the loop, and foreground() brings
 * the game back after the given number of seconds.
 */
#include "game/core/AppDelegate.h"

#include <gtest/gtest.h>

#include "engine/app/GLView.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::test::GameHarness;
using qm::test::HarnessOptions;
using qm::test::returningPlayer;

TEST(AppDelegateTest, LaunchSetsUpThePortraitViewAndRunsTheMainScene) {
    HarnessOptions options;
    options.frameSize = qm::Size(1080, 2400);
    GameHarness harness(options);
    harness.launch();

    EXPECT_EQ(qm::GLView::getGLContextAttrs(), (qm::GLContextAttrs{8, 8, 8, 8, 24, 8, 0}));
    ASSERT_NE(qm::GLView::current(), nullptr);
    // Without this check the comparison below would also pass if both names were empty.
    EXPECT_FALSE(GameConfig::getShareGameConfig()->fnGetValue("ProductName").empty());
    EXPECT_EQ(qm::GLView::current()->getViewName(),
              GameConfig::getShareGameConfig()->fnGetValue("ProductName"));

    qm::Director& director = qm::Director::getInstance();
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(director.getDesignResolutionSize(), qm::Size(720, 1280));
    EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 1.0f);
    // A screen narrower than the design fills its height and crops the sides.
    EXPECT_FLOAT_EQ(director.getVisibleSize().height, 1280.0f);
    // That is 576 of the 720 design units, so 144 units of the width are not visible.
    EXPECT_FLOAT_EQ(director.getVisibleSize().width, 1080.0f * 1280.0f / 2400.0f);

    qm::Scene* scene = director.getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], GameBase::getShareGameBase());
}

TEST(AppDelegateTest, AnExistingViewIsKept) {
    GameHarness harness;
    // The view has to be in place before the launch. Its name tells the two apart, because a view
    // made by the launch carries the product name.
    qm::GLView::setCurrent(qm::GLView::create("window", qm::Size(720, 1280)));
    harness.launch();
    EXPECT_EQ(qm::GLView::current()->getViewName(), "window");
}

class AppDelegateResumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.bootToPlay();
        // Leaving the title stores a time. With the key removed, a test can take its presence as
        // the sign of a credit.
        harness.store().deleteValueForKey("SaveTime");
        harness.store().flush();
    }

    GameBase& root() { return harness.root(); }

    // The tutorial must be finished, as no time away is credited while it runs.
    GameHarness harness{returningPlayer()};
};

TEST_F(AppDelegateResumeTest, BackgroundStopsTheLoopPausesSoundAndStampsThePause) {
    harness.background();
    EXPECT_FALSE(qm::Director::getInstance().isAnimating());
    EXPECT_EQ(root().getPauseTime(), static_cast<int>(qm::Clock::shared().now()));
    EXPECT_FALSE(harness.audio().callsOf(qm::AudioOp::PauseAllEffects).empty());
    EXPECT_FALSE(harness.audio().callsOf(qm::AudioOp::PauseBackgroundMusic).empty());

    // The counter serves as a probe for the loop: it loses one per frame, so it stays at 3 while
    // no frame runs and reaches 0 after three frames in the foreground.
    root().setGooglePopupUpdate(3);
    EXPECT_EQ(harness.step(10), 0);
    EXPECT_EQ(root().getGooglePopupUpdate(), 3);

    harness.foreground(1);
    EXPECT_TRUE(qm::Director::getInstance().isAnimating());
    EXPECT_FALSE(harness.audio().callsOf(qm::AudioOp::ResumeAllEffects).empty());
    EXPECT_EQ(harness.step(3), 3);
    EXPECT_EQ(root().getGooglePopupUpdate(), 0);
}

TEST_F(AppDelegateResumeTest, OnlyMoreThanTenSecondsAwayCreditTheTimeAwayButBuffsAlwaysShift) {
    struct Case {
        std::int64_t away;
        bool credited;
    };
    for (const Case& c : {Case{8, false}, Case{10, false}, Case{11, true}, Case{600, true}}) {
        // Every round starts without the key and with full buffs, so no round sees what the one
        // before has left.
        harness.store().deleteValueForKey("SaveTime");
        root().setAutoCreateTimeDecease(50.0f);
        root().setGiftBoxPersentageUpgrade(100.0f);
        harness.background();
        harness.foreground(c.away);
        EXPECT_EQ(harness.store().hasKey("SaveTime"), c.credited) << c.away;
        if (c.credited) {
            EXPECT_EQ(harness.store().getIntegerForKey("SaveTime"),
                      static_cast<int>(qm::Clock::shared().now()));
        }
        // The buffs lose the whole absence, below the ten second limit as well: 8 s leave 42 of
        // 50, and 600 s stop at 0. They are read before any frame runs, since a frame would take
        // off another 1/60 s.
        EXPECT_FLOAT_EQ(root().getAutoCreateTimeDecease(), std::max(0.0f, 50.0f - static_cast<float>(c.away)))
            << c.away;
        EXPECT_FLOAT_EQ(root().getGiftBoxPersentageUpgrade(),
                        std::max(0.0f, 100.0f - static_cast<float>(c.away)))
            << c.away;
    }
}

TEST_F(AppDelegateResumeTest, APlayGamesSignInSwallowsTheFirstReturnWhateverItsLength) {
    // A quick sign-in comes back within seconds: its return uses the skip up, so the next real
    // absence is credited.
    for (const std::int64_t firstAway : {3, 10, 11, 3600}) {
        // The parity only varies the argument. 3 and 11 pass false, 10 and 3600 pass true, so each
        // value meets one absence within the limit and one beyond it.
        GameNativeBridge::getShareGameNativeBridge()->fnGoogleLoginOut(firstAway % 2 == 0);
        harness.background();
        harness.foreground(firstAway);
        EXPECT_FALSE(harness.store().hasKey("SaveTime")) << firstAway;
        // The skip must be used up even by a return too short to be credited.
        EXPECT_EQ(root().getADSViewPass(), 0) << firstAway;

        harness.background();
        harness.foreground(3600);
        EXPECT_TRUE(harness.store().hasKey("SaveTime")) << firstAway;
        // Otherwise the first return of the next round would find the key of this one.
        harness.store().deleteValueForKey("SaveTime");
    }
}

TEST(AppDelegateTutorialTest, TheTimeAwayWaitsForTheTutorialButTheSkipIsUsedUp) {
    // The default options start a new player, whose tutorial is still running.
    GameHarness harness;
    harness.bootToPlay();
    ASSERT_FALSE(harness.store().hasKey("SaveTime"));
    // The skip is set directly, without a sign-in, and a single return takes it from 2 to 0.
    harness.root().setADSViewPass(2);
    harness.background();
    harness.foreground(3600);
    EXPECT_FALSE(harness.store().hasKey("SaveTime"));
    EXPECT_EQ(harness.root().getADSViewPass(), 0);
}

}  // namespace
