// The shop's part in the tutorial: the pointer at the first pet's row and the guided purchase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/board/GamePlayMerge.h"
#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupAnimalShop.h"
#include "game/popups/GamePopupAnimalShopItem.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "game/popups/GamePopupTutorial.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/BoardFixture.h"
#include "tests/support/NodeTouch.h"
#include "tests/support/TutorialPlayer.h"

namespace qm::test {
namespace {

using Stack = std::vector<int>;

// A new player with `openTiles` tiles and the cash, played to the shop's pointer (step 10).
class GuidedPurchase {
public:
    GuidedPurchase(int openTiles, std::string cash)
        : game(start(openTiles, std::move(cash))), player(game.harness) {
        ok = player.playUntil(TUTORIAL_STEP_10);
    }

    static BoardStart start(int openTiles, std::string cash) {
        BoardStart board;
        board.openTiles = openTiles;
        board.cash = std::move(cash);
        board.tutorialFinished = false;
        board.arrivals = true;
        return board;
    }
    void buy() {
        Node* button = TutorialPlayer::firstPetBuyButton();
        ASSERT_NE(button, nullptr);
        tapNode(game.harness, *button);
    }

    BoardFixture game;
    TutorialPlayer player;
    bool ok = false;
};

TEST(GamePopupAnimalShopTutorialTest, ThePointerWaitsForTheShopToOpenThenTheStepMovesOnWhenThePetLands) {
    GuidedPurchase guided(12, "600");
    // Played by hand up to the opening, to see the pointer come only after the spring.
    ASSERT_TRUE(guided.ok);
    auto* shop = dynamic_cast<GamePopupAnimalShop*>(TutorialPlayer::popup(POPUP_ANIMAL_SHOP));
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->getTutorialOverlay(), nullptr);
    EXPECT_EQ(shop->getBody()->getNumberOfRunningActions(), 0u);

    guided.buy();
    // The pet stands on the board and is on its way in: the step moves on with it.
    EXPECT_EQ(TutorialPlayer::step(), TUTORIAL_STEP_11);
    EXPECT_EQ(guided.game.petAt(1, 0), 1);
    EXPECT_EQ(GameUserData::getShareGameUserData()->getCash(), "350");
    EXPECT_TRUE(guided.game.harness.popupStack().empty());
    EXPECT_TRUE(guided.player.waitFor([] { return TutorialPlayer::step() == TUTORIAL_STEP_12; }, 3.0));
}

// A purchase that cannot be made would leave the player in a shop that cannot be closed: the
// tutorial ends instead and the game is free.
TEST(GamePopupAnimalShopTutorialTest, AGuidedPurchaseThatCannotBeMadeEndsTheTutorial) {
    struct Case {
        const char* what;
        std::string cash;
        bool boardFull;
        Stack popups;
    };
    for (const Case& c : {Case{"coins one short of the price", "249", false, {POPUP_ANIMAL_SHOP}},
                          Case{"the board full", "600", true, {POPUP_ANIMAL_SHOP, POPUP_FIELD_FULL}}}) {
        SCOPED_TRACE(c.what);
        GuidedPurchase guided(12, c.cash);
        ASSERT_TRUE(guided.ok);
        if (c.boardFull) {
            for (tagMERGETILEINFO* cell : guided.game.openCells()) {
                if (cell->pet == nullptr) {
                    BoardFixture::place(cell, 1);
                }
            }
        }
        guided.buy();
        EXPECT_TRUE(TutorialPlayer::tutorial().fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH));
        EXPECT_EQ(guided.game.harness.store().getIntegerForKey("Tutorial"), 10000);
        EXPECT_EQ(GameUserData::getShareGameUserData()->getCash(), c.cash);
        GameHarness& harness = guided.game.harness;
        harness.runFor(0.6);
        EXPECT_EQ(harness.popupStack(), c.popups);
        for (int tries = 0; tries < 4 && !harness.popupStack().empty(); ++tries) {
            harness.backKey();
            harness.runFor(0.5);
        }
        EXPECT_TRUE(harness.popupStack().empty());
    }
}

TEST(GamePopupAnimalShopTutorialTest, ThePressCountsOnlyOnceThePointerIsShown) {
    GuidedPurchase guided(12, "600");
    ASSERT_TRUE(guided.ok);
    // Back at step 9, the press is ignored and nothing is bought.
    TutorialPlayer::tutorial().setTutorialNum(TUTORIAL_STEP_9);
    guided.buy();
    EXPECT_EQ(TutorialPlayer::step(), TUTORIAL_STEP_9);
    EXPECT_EQ(GameUserData::getShareGameUserData()->getCash(), "600");
    EXPECT_EQ(guided.game.harness.popupStack(), Stack{POPUP_ANIMAL_SHOP});
}

}  // namespace
}  // namespace qm::test
