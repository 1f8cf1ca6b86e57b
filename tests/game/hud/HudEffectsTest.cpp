// The new-pet flight, the idle hand and the HUD during the tutorial's first steps.
#include <gtest/gtest.h>

#include "game/popups/GamePopupMgr.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/game/hud/HudFixture.h"

namespace {

using qm::test::HudFixture;
using qm::test::hudStart;

TEST(HudEffectsTest, ANewPetFliesToTheEncyclopediaWhichBouncesAndBursts) {
    HudFixture f;
    f.holdArrivals();
    f.step();
    const std::size_t children = f.ui().getChildrenCount();
    qm::Button* book = f.ui().getEncyclopediaButton();
    const float scale = book->getScale();
    GameUIMgr::getShareGameUIMgr()->fnNewPetAction(HudFixture::pet(3), qm::Vec2(360, 640));
    EXPECT_EQ(f.ui().getChildrenCount(), children + 1);
    f.step(4);  // 1 s: the pet is landing and the bounce begins
    EXPECT_EQ(f.effects("sound/collection_book"), 0);
    f.step();  // the burst after 1.1 s, the button bouncing
    EXPECT_EQ(f.effects("sound/collection_book"), 1);
    EXPECT_EQ(f.ui().getChildrenCount(), children);
    EXPECT_NE(book->getScale(), scale);
    f.step(4);
    EXPECT_FLOAT_EQ(book->getScale(), scale);

    // Without a pet nothing flies.
    GameUIMgr::getShareGameUIMgr()->fnNewPetAction(nullptr, qm::Vec2(360, 640));
    EXPECT_EQ(f.ui().getChildrenCount(), children);
}

// The board decides when the hand waves and stops it on every frame the player is not idle, so
// this looks at the HUD's side alone, within one frame.
TEST(HudEffectsTest, TheIdleHandWavesOnTheTubeButtonUntilStopped) {
    HudFixture f;
    f.holdArrivals();
    qm::Sprite* hand = f.ui().getIdleHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getParent(), f.ui().getTubeButton());
    EXPECT_FALSE(hand->isVisible());
    GameUIMgr::getShareGameUIMgr()->fnNotActionHandAction(true);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
    hand->setRotation(30.0f);
    GameUIMgr::getShareGameUIMgr()->fnNotActionHandAction(false);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getRotation(), 0.0f);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
}

TEST(HudTutorialTest, TheHudWaitsHiddenAndTheTubeButtonBringsTheFirstPetAtStepFour) {
    qm::test::BoardStart start = hudStart(3, 1);
    start.tutorialFinished = false;
    HudFixture f(start);
    ASSERT_NE(f.hud(), nullptr);
    EXPECT_FALSE(f.ui().isVisible());
    // Hidden, the HUD still gives the board its band.
    EXPECT_EQ(GameUIMgr::getShareGameUIMgr()->fnTopValue(), f.ui().fnTopValue());

    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    tutorial->fnTutorialSetting(TUTORIAL_STEP_3);
    f.step(13);
    EXPECT_FALSE(f.ui().isVisible());
    f.step(2);  // 3.5 s
    EXPECT_TRUE(f.ui().isVisible());

    tutorial->fnTutorialSetting(TUTORIAL_STEP_4);
    f.step(8);
    // The gauge waits half a second short of full and time does not fill it.
    EXPECT_FLOAT_EQ(f.ui().getArrivalElapsedTime(), 9.5f);
    EXPECT_TRUE(f.ui().getTubeButton()->isEnabled());
    EXPECT_FALSE(f.ui().getPetShopButton()->isEnabled());
    EXPECT_FALSE(f.ui().getOptionButton()->isEnabled());
    f.tapNode(f.ui().getTubeButton());
    f.step();
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_5);
    EXPECT_EQ(f.ui().getArrivalElapsedTime(), 0.0f);

    // At step 8 only the pet shop button works, and it moves the tutorial on.
    GamePopupMgr::getShareGamePopupMgr()->fnClosePopup(POPUP_TUTORIAL);
    tutorial->fnTutorialSetting(TUTORIAL_STEP_8);
    f.step(4);
    ASSERT_TRUE(f.popups().empty());
    EXPECT_FALSE(f.ui().getTubeButton()->isEnabled());
    EXPECT_TRUE(f.ui().getPetShopButton()->isEnabled());
    EXPECT_FALSE(f.ui().getEncyclopediaButton()->isEnabled());
    f.tapNode(f.ui().getPetShopButton());
    EXPECT_EQ(f.popupCount(POPUP_ANIMAL_SHOP), 1);
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_9);
}

}  // namespace
