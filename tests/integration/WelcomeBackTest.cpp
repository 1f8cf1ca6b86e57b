// A player comes back: the pets kept earning while the game was closed, the title waits, and
// leaving it credits the time away with the welcome-back popup and its bonus.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "game/board/GamePlayMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"
#include "game/popups/GamePopupWelcome.h"
#include "game/tables/GameData.h"
#include "tests/support/BoardFixture.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NodeTouch.h"
#include "tests/support/PopupFixture.h"

namespace {

using qm::test::GameHarness;

std::int64_t cash() {
    return std::stoll(GameUserData::getShareGameUserData()->getCash());
}

// Pets stop paying out, so only the time away moves the coins.
void holdIncome(const GamePlayMerge& board) {
    for (const auto& cell : board.getTileInfoList()) {
        cell->coinTimer = 1.0e9f;
    }
}

// A returning player who put two basic pets (5 coins each per payout period) on a board of six
// open cells, then closed the game. Pets up to 10 are known, so the merges of the pets that arrive
// open no new-pet popup over the welcome.
class WelcomeBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.bootToPlay();
        tagPETDATA* basic = GameData::getShareGameData()->fnFindPetDataAtIndex(PET_NUMBER_BASIC);
        ASSERT_TRUE(harness.board()->fnAddPet(basic));
        ASSERT_TRUE(harness.board()->fnAddPet(basic));
        ASSERT_EQ(harness.board()->fnOpenCells().size(), 6u);
        saved = harness.store().getStringForKey("SaveTime");
        coinsAtClose = cash();
        harness.restart();
    }

    GameHarness harness{qm::test::withStoreKeys(qm::test::returningPlayer(), [](qm::SettingsStore& store) {
        store.setIntegerForKey("MaximumPet", 10);
    })};
    std::string saved;
    std::int64_t coinsAtClose = 0;
};

TEST_F(WelcomeBackTest, AReturnUnderTheTitleWaitsAndLeavingItCreditsTheWholeTimeAwayWithTheBonus) {
    qm::Clock::shared().advance(600);
    harness.bootToTitle();
    // The game went to the background and back while the title was still shown.
    harness.background();
    harness.foreground(3000);
    EXPECT_EQ(cash(), coinsAtClose);
    EXPECT_EQ(harness.store().getStringForKey("SaveTime"), saved);

    // An hour away: 720 periods of 5 s at 10 coins, and the four free cells fill.
    harness.leaveTitle();
    GamePlayMerge* board = harness.board();
    ASSERT_NE(board, nullptr);
    holdIncome(*board);
    EXPECT_EQ(cash(), coinsAtClose + 7200);
    EXPECT_EQ(harness.popupStack(), std::vector<int>{POPUP_WELCOME});
    int pets = 0;
    for (const tagMERGETILEINFO* cell : board->fnOpenCells()) {
        pets += cell->fnPetNumber() == PET_NUMBER_BASIC ? 1 : 0;
    }
    EXPECT_EQ(pets, 6);

    auto* welcome =
        dynamic_cast<GamePopupWelcome*>(GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(POPUP_WELCOME));
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(qm::test::showsText(welcome->getBody(), "7.2K"));
    // The popup springs open 1.5 s after the credit; its bonus credits the amount once more.
    harness.runFor(2.1);
    ASSERT_NE(welcome->getOKBtn(), nullptr);
    qm::test::tapNode(harness, *welcome->getOKBtn());
    harness.runFor(0.5);
    EXPECT_EQ(cash(), coinsAtClose + 2 * 7200);
    EXPECT_TRUE(harness.popupStack().empty());
    EXPECT_EQ(qm::test::analyticsValues(harness, "Reward_check"), std::vector<std::string>{"6"});
}

TEST_F(WelcomeBackTest, ClosingTheWelcomeKeepsOnlyTheFirstCredit) {
    qm::Clock::shared().advance(600);
    harness.bootToPlay();
    holdIncome(*harness.board());
    EXPECT_EQ(cash(), coinsAtClose + 1200);
    auto* welcome =
        dynamic_cast<GamePopupWelcome*>(GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(POPUP_WELCOME));
    ASSERT_NE(welcome, nullptr);
    harness.runFor(2.1);
    qm::test::tapNode(harness, *welcome->getCloseBtn());
    harness.runFor(1.0);
    EXPECT_EQ(cash(), coinsAtClose + 1200);
    EXPECT_TRUE(harness.popupStack().empty());
}

TEST_F(WelcomeBackTest, AStartWithoutTimeAwayWelcomesNobody) {
    harness.bootToPlay();
    EXPECT_EQ(cash(), coinsAtClose);
    EXPECT_TRUE(harness.popupStack().empty());
}

}  // namespace
