// The level gauge and the level-ups of an EXP gain, reached by merging two pets as a player does.
#include <gtest/gtest.h>

#include <string>

#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"
#include "tests/game/hud/HudFixture.h"

namespace {

using qm::test::HudFixture;
using qm::test::hudStart;

// The committed level table: level 2 from 25 EXP, 3 from 60, 4 from 109, 5 from 178, 6 from 274,
// each opening a tile. An EXP equal to a threshold still counts for the lower level.
struct LevelCase {
    const char* name;
    std::string startExp;
    int mergedPet;  // two of these merge; the next pet's EXP is gained
    int level;
    int tilesOpened;
    float gauge;
    bool ballonDue;
};

class HudLevelTest : public ::testing::TestWithParam<LevelCase> {};

// A player with the EXP and the pets of the save string, whose arrivals are held.
struct LevelGame {
    LevelGame(const std::string& exp, const std::string& save) : f(start(exp, save)) { f.holdArrivals(); }
    static qm::test::BoardStart start(const std::string& exp, const std::string& save) {
        qm::test::BoardStart s = hudStart(3, 10);
        s.exp = exp;
        s.saveData = save;
        return s;
    }
    HudFixture f;
};

TEST_P(HudLevelTest, AGainShowsTheLevelOpensEachPassedTileOnceAndOnePopup) {
    const LevelCase& c = GetParam();
    LevelGame game(c.startExp,
                   "0!" + std::to_string(c.mergedPet) + "!5#1!" + std::to_string(c.mergedPet) + "!5");
    HudFixture& f = game.f;
    GameUserData* user = GameUserData::getShareGameUserData();
    const int tilesBefore = user->getOpenTileNumber();
    const std::size_t openBefore = f.openCells().size();
    f.root().setRandomBuffBallonViewTime(500.0f);

    f.dragTo(f.cell(0, 0), f.cellWorld(1, 0));
    ASSERT_EQ(f.petAt(1, 0), c.mergedPet + 1);
    EXPECT_EQ(f.root().getRandomBuffBallonViewTime(), c.ballonDue ? 60.0f : 500.0f);

    f.step(8);  // both 0.25 s fills are over
    EXPECT_EQ(f.ui().getLevelLabel()->getString(), std::to_string(c.level));
    EXPECT_EQ(f.ui().getLevelRow()->level, c.level);
    EXPECT_FLOAT_EQ(f.ui().getLevelGauge()->getPercentage(), c.gauge);
    EXPECT_EQ(user->getOpenTileNumber(), tilesBefore + c.tilesOpened);
    EXPECT_EQ(f.openCells().size(), openBefore + static_cast<std::size_t>(c.tilesOpened));
    EXPECT_EQ(f.popupCount(POPUP_LEVEL_UP), c.tilesOpened > 0 ? 1 : 0);
    EXPECT_EQ(f.popups().size(), c.tilesOpened > 0 ? 1u : 0u);

    f.step(40);  // nothing is opened or shown twice
    EXPECT_EQ(user->getOpenTileNumber(), tilesBefore + c.tilesOpened);
    EXPECT_LE(f.popupCount(POPUP_LEVEL_UP), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Gains, HudLevelTest,
    ::testing::Values(
        // 15 + 10 = 25: exactly at level 2's threshold, the gauge is full and no level is reached.
        LevelCase{"AtTheThreshold", "15", 1, 1, 0, 100.0f, false},
        // 16 + 10 = 26: one past it, level 2 with 1 of its 35.
        LevelCase{"OnePastTheThreshold", "16", 1, 2, 1, 2.0f, false},
        // 0 + 105 = 105: levels 2 and 3 in one gain.
        LevelCase{"TwoLevelsInOneGain", "0", 6, 3, 2, 91.0f, false},
        // 100 + 10 = 110: level 3 to 4.
        LevelCase{"ThreeToFour", "100", 1, 4, 1, 1.0f, true},
        // 60 (still level 2) + 66 = 126: level 4 passed over from 2.
        LevelCase{"TwoToFour", "60", 5, 4, 2, 24.0f, true},
        // 170 + 105 = 275: level 4 to 6; the balloon was offered already.
        LevelCase{"FourToSix", "170", 6, 6, 2, 0.0f, false}),
    [](const ::testing::TestParamInfo<LevelCase>& param) { return param.param.name; });

TEST(HudLevelPopupTest, ALevelReachedUnderAPopupShowsItsPopupWhenTheStackEmpties) {
    LevelGame game("16", "0!1!5#1!1!5");
    HudFixture& f = game.f;
    GamePopupMgr::getShareGamePopupMgr()->fnGamePopupOption();
    ASSERT_EQ(f.popups().size(), 1u);
    // The merge happens through the board while a popup is open, as auto-merge does.
    f.board().fnAutoMerge(f.cell(0, 0), f.cell(1, 0));
    f.step(8);
    EXPECT_TRUE(f.ui().getPendingLevelUp());
    EXPECT_EQ(f.popupCount(POPUP_LEVEL_UP), 0);

    f.harness.backKey();
    f.step();
    EXPECT_FALSE(f.ui().getPendingLevelUp());
    EXPECT_EQ(f.popups(), std::vector<int>{POPUP_LEVEL_UP});
}

TEST(HudLevelPopupTest, AGainDuringTheLevelUpFillEndsOnTheFinalLevelOnce) {
    LevelGame game("16", "0!1!5#1!1!5#2!1!5#10!1!5");
    HudFixture& f = game.f;
    GameUserData* user = GameUserData::getShareGameUserData();
    const int tilesBefore = user->getOpenTileNumber();
    f.dragTo(f.cell(0, 0), f.cellWorld(1, 0));  // 26: level 2
    f.step();
    user->fnUpgradeEXP("40");  // 66: level 3 while the first fill runs
    f.step(12);
    EXPECT_EQ(f.ui().getLevelLabel()->getString(), "3");
    EXPECT_EQ(user->getOpenTileNumber(), tilesBefore + 2);
    EXPECT_EQ(f.popups(), std::vector<int>{POPUP_LEVEL_UP});
}

}  // namespace
