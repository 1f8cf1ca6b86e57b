// A fresh install played through the tutorial by touches only, and a game killed at each step of it.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/board/GamePlayMerge.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupAnimalShop.h"
#include "game/popups/GamePopupAnimalShopItem.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "game/popups/GamePopupTutorial.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "game/tutorial/GameTutorialSpotlight.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NodeTouch.h"
#include "tests/support/TutorialPlayer.h"

namespace qm::test {
namespace {

using Stack = std::vector<int>;

// Which HUD buttons take a press: none while the HUD is hidden, then only the one the step points
// at, and all of them once the tutorial is over.
enum class Buttons { HIDDEN, LOCKED, TUBE, SHOP, ALL };

struct tagSTEPVIEW {
    eTUTORIAL_NUM step;
    const char* event;
    Buttons buttons;
    Stack popups;
};

const tagSTEPVIEW kSteps[] = {
    {TUTORIAL_STEP_2, "1", Buttons::HIDDEN, {}},
    {TUTORIAL_STEP_3, nullptr, Buttons::HIDDEN, {}},
    {TUTORIAL_STEP_4, "2", Buttons::TUBE, {}},
    {TUTORIAL_STEP_5, "3", Buttons::LOCKED, {POPUP_TUTORIAL}},
    {TUTORIAL_STEP_6, nullptr, Buttons::LOCKED, {}},
    {TUTORIAL_STEP_7, "4", Buttons::LOCKED, {POPUP_TUTORIAL}},
    {TUTORIAL_STEP_8, "5", Buttons::SHOP, {}},
    {TUTORIAL_STEP_9, nullptr, Buttons::LOCKED, {POPUP_ANIMAL_SHOP}},
    {TUTORIAL_STEP_10, "6", Buttons::LOCKED, {POPUP_ANIMAL_SHOP}},
    {TUTORIAL_STEP_11, nullptr, Buttons::LOCKED, {}},
    {TUTORIAL_STEP_12, nullptr, Buttons::LOCKED, {}},
    {TUTORIAL_STEP_13, "7", Buttons::LOCKED, {}},
    {TUTORIAL_STEP_14, "8", Buttons::LOCKED, {POPUP_NEW_PET_OPEN}},
    {TUTORIAL_STEP_15, "9", Buttons::LOCKED, {POPUP_TUTORIAL}},
    {TUTORIAL_FINISH, "10", Buttons::ALL, {}},
};

void expectButtons(Buttons buttons) {
    GameUIMerge* hud = TutorialPlayer::hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->isVisible(), buttons != Buttons::HIDDEN);
    if (buttons == Buttons::HIDDEN) {
        return;
    }
    EXPECT_EQ(hud->getTubeButton()->isEnabled(), buttons == Buttons::TUBE || buttons == Buttons::ALL);
    EXPECT_EQ(hud->getPetShopButton()->isEnabled(), buttons == Buttons::SHOP || buttons == Buttons::ALL);
    for (const Widget* locked : {hud->getOptionButton(), hud->getMissionButton(), hud->getAutoMergeButton(),
                                 hud->getDoubleCoinButton(), hud->getEncyclopediaButton()}) {
        EXPECT_EQ(locked->isEnabled(), buttons == Buttons::ALL);
    }
}

bool holeContains(const GameTutorialSpotlight* spotlight, Vec2 world) {
    return spotlight != nullptr &&
           spotlight->getHole().containsPoint(spotlight->getParent()->convertToNodeSpace(world));
}

class TutorialTest : public ::testing::Test {
protected:
    // What each step shows beyond the common checks, and the touches it must ignore.
    void expectStepView(eTUTORIAL_NUM step) {
        GamePlayMerge* board = harness.board();
        GameUIMerge* hud = TutorialPlayer::hud();
        switch (step) {
            case TUTORIAL_STEP_2:
                ASSERT_NE(board->getTutorialCharacter(), nullptr);
                EXPECT_FALSE(board->getTutorialSpeech().bubble->isVisible());
                // The tiles and the two pictures by the water are off screen to the right.
                EXPECT_GT(board->getFrameNode()->getPosition().x, board->getBoardOffset().x + 500);
                EXPECT_GT(board->getLeftBackDecoration()->getPosition().x,
                          GameHarness::designToWorld(Vec2(720, 0)).x);
                EXPECT_GT(board->getRightBackDecoration()->getPosition().x,
                          GameHarness::designToWorld(Vec2(1080, 0)).x);
                // Taps are ignored until the character has spoken.
                player.tapStorm();
                harness.runFor(TutorialPlayer::kGreetingSeconds - 0.2);
                EXPECT_TRUE(board->getTutorialSpeech().bubble->isVisible());
                player.tapStorm();
                harness.step();
                EXPECT_EQ(TutorialPlayer::step(), TUTORIAL_STEP_2);
                break;
            case TUTORIAL_STEP_3:
                player.tapStorm();
                harness.runFor(3.6);
                EXPECT_TRUE(hud->isVisible());
                player.tapStorm();
                EXPECT_EQ(TutorialPlayer::step(), TUTORIAL_STEP_3);
                break;
            case TUTORIAL_STEP_4:
                EXPECT_EQ(board->getFrameNode()->getPosition(), board->getBoardOffset());
                EXPECT_EQ(board->getLeftBackDecoration()->getPosition(),
                          GameHarness::designToWorld(Vec2(257, 813)));
                EXPECT_EQ(board->getRightBackDecoration()->getPosition(),
                          GameHarness::designToWorld(Vec2(640, 140)));
                EXPECT_EQ(board->getTutorialCharacter()->getParent(), nullptr);
                EXPECT_TRUE(holeContains(hud->getTutorialSpotlight(), worldCentre(hud->getTubeButton())));
                EXPECT_FALSE(holeContains(hud->getTutorialSpotlight(), worldCentre(hud->getPetShopButton())));
                ASSERT_NE(hud->getTutorialHand(), nullptr);
                // The other buttons take no press.
                tapNode(harness, *hud->getPetShopButton());
                tapNode(harness, *hud->getEncyclopediaButton());
                tapNode(harness, *hud->getOptionButton());
                harness.step();
                EXPECT_TRUE(harness.popupStack().empty());
                break;
            case TUTORIAL_STEP_5:
            case TUTORIAL_STEP_9:
                EXPECT_EQ(hud->getTutorialSpotlight(), nullptr);
                EXPECT_EQ(hud->getTutorialHand(), nullptr);
                break;
            case TUTORIAL_STEP_6:
            case TUTORIAL_STEP_11:
            case TUTORIAL_STEP_12:
                player.tapStorm();
                harness.step();
                EXPECT_EQ(TutorialPlayer::step(), step);
                break;
            case TUTORIAL_STEP_8:
                EXPECT_TRUE(holeContains(hud->getTutorialSpotlight(), worldCentre(hud->getPetShopButton())));
                EXPECT_FALSE(holeContains(hud->getTutorialSpotlight(), worldCentre(hud->getTubeButton())));
                break;
            case TUTORIAL_STEP_10: {
                auto* shop = dynamic_cast<GamePopupAnimalShop*>(TutorialPlayer::popup(POPUP_ANIMAL_SHOP));
                ASSERT_NE(shop, nullptr);
                EXPECT_TRUE(holeContains(shop->getTutorialOverlay(),
                                         worldCentre(TutorialPlayer::firstPetBuyButton())));
                break;
            }
            case TUTORIAL_STEP_13:
                EXPECT_TRUE(holeContains(board->getTutorialSpotlight(), player.tileCentre(Vec2(0, 0))));
                EXPECT_TRUE(holeContains(board->getTutorialSpotlight(), player.tileCentre(Vec2(1, 0))));
                EXPECT_FALSE(holeContains(board->getTutorialSpotlight(), player.tileCentre(Vec2(0, 1))));
                EXPECT_NE(board->getTutorialHand(), nullptr);
                break;
            case TUTORIAL_STEP_14:
                EXPECT_EQ(board->getTutorialSpotlight(), nullptr);
                EXPECT_EQ(board->getTutorialHand(), nullptr);
                break;
            default:
                break;
        }
    }

    GameHarness harness;
    TutorialPlayer player{harness};
};

TEST_F(TutorialTest, AFreshInstallIsWalkedThroughEveryStepByTouchesAlone) {
    harness.bootToTitle();
    EXPECT_EQ(TutorialPlayer::step(), TUTORIAL_NONE);
    std::vector<std::string> events;
    for (const tagSTEPVIEW& expected : kSteps) {
        SCOPED_TRACE(::testing::Message() << "step " << expected.step);
        ASSERT_TRUE(player.playStep()) << "stuck at step " << TutorialPlayer::step();
        ASSERT_EQ(TutorialPlayer::step(), expected.step);
        EXPECT_EQ(harness.store().getIntegerForKey("Tutorial"), static_cast<int>(expected.step));
        if (expected.event != nullptr) {
            events.emplace_back(expected.event);
        }
        EXPECT_EQ(tutorialEvents(harness), events);
        EXPECT_EQ(harness.popupStack(), expected.popups);
        if (expected.step == TUTORIAL_FINISH) {
            // The first balloon is due a minute after the end, whatever was set before.
            EXPECT_FLOAT_EQ(harness.root().getRandomBuffBallonViewTime(), 60.0f);
        }
        harness.step(2);
        expectButtons(expected.buttons);
        if (expected.step != TUTORIAL_FINISH) {
            // The back key does nothing during the tutorial.
            harness.backKey();
            harness.step();
            EXPECT_EQ(TutorialPlayer::step(), expected.step);
            EXPECT_EQ(harness.popupStack(), expected.popups);
        }
        expectStepView(expected.step);
    }
    // The bought pet and the pet of step 6 were merged into the first pet 2.
    EXPECT_EQ(harness.board()->fnFindTileInfoAtMapPos(Vec2(0, 0))->pet->number, 2);
    harness.backKey();
    harness.step();
    EXPECT_EQ(harness.popupStack(), Stack{POPUP_EXIT});
}

// A game that starts with the tutorial over behaves as after the tutorial: nothing of the tutorial
// is shown, every button takes presses, the shop opens and closes, the back key reaches the exit.
void expectFreeGame(GameHarness& harness) {
    EXPECT_TRUE(TutorialPlayer::tutorial().fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH));
    EXPECT_TRUE(tutorialEvents(harness).empty());
    EXPECT_EQ(harness.board()->getTutorialCharacter(), nullptr);
    EXPECT_EQ(harness.board()->getFrameNode()->getPosition(), harness.board()->getBoardOffset());
    expectButtons(Buttons::ALL);
    EXPECT_EQ(TutorialPlayer::hud()->getTutorialSpotlight(), nullptr);

    // The two first pets of a game stopped after the purchase merge on their own now, and a new
    // pet is announced; the back key closes that.
    harness.runFor(3.0);
    for (int tries = 0; tries < 5 && !harness.popupStack().empty(); ++tries) {
        harness.backKey();
        harness.runFor(0.5);
    }
    tapNode(harness, *TutorialPlayer::hud()->getPetShopButton());
    harness.runFor(0.6);
    ASSERT_EQ(harness.popupStack(), Stack{POPUP_ANIMAL_SHOP});
    tapNode(harness, *TutorialPlayer::popup(POPUP_ANIMAL_SHOP)->getCloseBtn());
    harness.runFor(0.5);
    EXPECT_TRUE(harness.popupStack().empty());
    harness.backKey();
    harness.step();
    EXPECT_EQ(harness.popupStack(), Stack{POPUP_EXIT});
}

class TutorialKillTest : public ::testing::TestWithParam<int> {};

// Every step is stored as it begins, so a kill at any step finds a stored step that is not 0.
TEST_P(TutorialKillTest, AGameKilledAtTheStepStartsAgainWithTheTutorialFinished) {
    GameHarness harness;
    TutorialPlayer player(harness);
    harness.bootToTitle();
    ASSERT_TRUE(player.playUntil(static_cast<eTUTORIAL_NUM>(GetParam())));

    harness.restart();
    harness.bootToPlay();
    harness.step(2);
    EXPECT_EQ(harness.store().getIntegerForKey("Tutorial"), GetParam());
    expectFreeGame(harness);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TutorialKillTest, ::testing::Range(2, 16));

class StoredStepTest : public ::testing::TestWithParam<int> {};

// Whatever step a damaged or foreign profile holds, other than 0, the tutorial counts as finished.
TEST_P(StoredStepTest, AnyStoredStepButZeroStartsAFreeGame) {
    HarnessOptions options;
    options.presetStore = [](SettingsStore& store) { store.setIntegerForKey("Tutorial", GetParam()); };
    GameHarness harness(options);
    harness.bootToPlay();
    harness.step(2);
    expectFreeGame(harness);
}

INSTANTIATE_TEST_SUITE_P(Damaged, StoredStepTest,
                         ::testing::Values(std::numeric_limits<int>::min(), -1, 1, 16, 9999, 10001,
                                           std::numeric_limits<int>::max()));

}  // namespace
}  // namespace qm::test
