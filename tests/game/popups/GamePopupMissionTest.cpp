#include "game/popups/GamePopupMission.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMissionAchievement.h"
#include "game/popups/GamePopupMissionDailyMission.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "tests/support/PopupGameFixture.h"

namespace {

using qm::test::AssetPackCopy;
using qm::test::BoardStart;
using qm::test::PopupFixture;

// Sort indices skip 5 and the last lies past the number of missions; kind 2 has two rows sharing one
// progress; the arrival mission needs nothing; the gift-box mission's stored count is negative and the
// arrival's is not a number; an empty row is no mission at all.
const std::string kDailyTable =
    "index,kind,condition,title,coinmul,iconfilename\r\n"
    "1,3,5,703,10,mission_merge.png\r\n"
    "2,2,3,702,2,mission_shop.png\r\n"
    "3,4,0,704,3,mission_arrival.png\r\n"
    "4,2,3,702,7,mission_shop.png\r\n"
    ",,,,,\r\n"
    "6,5,1,705,4,mission_giftbox.png\r\n"
    "7,1,1,701,5,mission_login.png\r\n";

// The merge achievement has two steps; the sale step needs nothing; the gift-box achievement's sort
// index lies past the number of achievements; the level steps pay basic pets.
const std::string kAchievementTable =
    "kind,sortindex,rewardtype,condition,rewardcount,title\r\n"
    "2,1,1,10,3,813\r\n"
    "2,1,1,50,4,814\r\n"
    "1,2,2,5,3,801\r\n"
    "3,3,1,0,2,820\r\n"
    "4,5,1,10,1,829\r\n";

BoardStart missionStart(const AssetPackCopy& pack) {
    BoardStart start = qm::test::noTimeAway(12, "600", 3);
    start.saveData = "10!1!0#11!1!0#12!3!4";
    start.assetRoot = pack.root();
    return start;
}

// Today's progress, stored earlier the same day.
void todaysProgress(qm::SettingsStore& store) {
    store.setIntegerForKey("LastLoginDay", 5);
    store.setIntegerForKey("LastLoginTimestamp",
                           static_cast<int>(qm::test::HarnessOptions().startTime - 3600));
    store.setIntegerForKey("DailyMission_3_Count", 2);
    store.setIntegerForKey("DailyMission_2_Count", 3);
    store.setStringForKey("DailyMission_4_Count", "lots");
    store.setIntegerForKey("DailyMission_5_Count", -4);
    store.setIntegerForKey("Achievement_2_Count", 12);
    store.setStringForKey("Achievement_3_Reward", "junk");
}

class GamePopupMissionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pack_ = std::make_unique<AssetPackCopy>();
        pack_->write("data/dailyMission.csv", kDailyTable);
        pack_->write("data/achievement.csv", kAchievementTable);
    }
    static void TearDownTestSuite() { pack_.reset(); }

    GamePopupMission& open(int type) {
        f.popups().fnGamePopupMission(static_cast<eMISSION_OPEN_TYPE>(type));
        f.settle();
        auto* popup = dynamic_cast<GamePopupMission*>(f.popups().fnFindPopup(POPUP_MISSION));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }

    static std::string cash() { return GameUserData::getShareGameUserData()->getCash(); }
    static std::string plus(const std::string& cash, const std::string& base, const std::string& multiplier) {
        return GameMath::fnTextNumberCalculator(
            cash, GameMath::fnTextNumberCalculator(base, multiplier, CALC_MULTIPLY), CALC_ADD);
    }

    static inline std::unique_ptr<AssetPackCopy> pack_;
    PopupFixture f{missionStart(*pack_), todaysProgress};
};

std::vector<int> dailyKinds(const GamePopupMission& popup) {
    std::vector<int> kinds;
    for (const auto& row : popup.getDailyRows()) {
        kinds.push_back(row->getMission()->kind);
    }
    return kinds;
}

TEST_F(GamePopupMissionTest, OpensOnTheDailyTabWithClaimableMissionsFirst) {
    ASSERT_TRUE(f.harness.popupStack().empty());
    GamePopupMission& popup = open(0);
    EXPECT_EQ(f.harness.popupStack(), std::vector<int>{POPUP_MISSION});
    EXPECT_EQ(popup.getCurrentTab(), MISSION_OPEN_DAILY);
    EXPECT_EQ(popup.getTitleLabel()->getString(), "Daily Missions");
    EXPECT_TRUE(popup.getDailyList()->isVisible());
    EXPECT_FALSE(popup.getAchievementList()->isVisible());
    EXPECT_FALSE(popup.getDailyTabBtn()->isVisible());
    EXPECT_TRUE(popup.getDailyTabImage()->isVisible());
    EXPECT_TRUE(popup.getAchievementTabBtn()->isVisible());
    EXPECT_TRUE(popup.getDailyDot()->isVisible());
    EXPECT_TRUE(popup.getGetAllBtn()->isVisible());
    EXPECT_NE(popup.getBaseAmount(), "0");

    // Claimable in sort order (2, 3, 4), then the others (1, 6); the gap at 5 is logged once, and the
    // row at 7, past the number of missions, is left out with the empty row.
    EXPECT_EQ(dailyKinds(popup), (std::vector<int>{2, 4, 2, 3, 5}));
    EXPECT_EQ(popup.getDailyList()->getItems().size(), 5u);
    EXPECT_TRUE(qm::Log::contains("### mission popup: no daily mission at sort index 5 ###"));

    struct RowCase {
        std::size_t row;
        const char* progress;
        int percent;
        bool enabled;
    };
    const RowCase cases[] = {
        {0, "3/3", 100, true},  // complete
        {1, "0/0", 100, true},  // nothing to do: full, not a division by zero
        {3, "2/5", 40, false},  // under way
        {4, "-4/1", 0, false},  // a damaged negative count shows an empty gauge
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.row);
        const GamePopupMissionDailyMission& row = *popup.getDailyRows()[c.row];
        EXPECT_EQ(row.getProgressLabel()->getString(), c.progress);
        EXPECT_FLOAT_EQ(row.getProgressBar()->getPercentage(), static_cast<float>(c.percent));
        EXPECT_EQ(row.getRewardBtn()->isEnabled(), c.enabled);
    }

    // Reopening a popup that stands lower in the stack builds its rows once, not twice.
    popup.fnInit();
    popup.fnShow(MISSION_OPEN_DAILY);
    EXPECT_EQ(popup.getDailyRows().size(), 5u);
    EXPECT_EQ(popup.getDailyList()->getItems().size(), 5u);
}

TEST_F(GamePopupMissionTest, AClaimPaysOnceForEveryRowOfItsKindAndGetAllPaysTheRest) {
    GamePopupMission& popup = open(MISSION_OPEN_DAILY);
    const std::string base = popup.getBaseAmount();
    const std::string start = cash();
    GamePopupMissionDailyMission& shop = *popup.getDailyRows()[0];
    GamePopupMissionDailyMission& secondShop = *popup.getDailyRows()[2];

    f.press(shop.getRewardBtn());
    const std::string afterShop = plus(start, base, "2");
    EXPECT_EQ(cash(), afterShop);
    EXPECT_FALSE(shop.getRewardBtn()->isEnabled());
    EXPECT_TRUE(f.harness.store().getBoolForKey("DailyMission_2_Reward"));
    // The other row of the same kind shares the reward: shown done, and its press pays nothing.
    EXPECT_TRUE(secondShop.getMission()->rewarded);
    EXPECT_FALSE(secondShop.getRewardBtn()->isEnabled());
    secondShop.getRewardBtn()->setEnabled(true);
    f.press(secondShop.getRewardBtn());
    EXPECT_EQ(cash(), afterShop);
    EXPECT_TRUE(popup.getGetAllBtn()->isVisible());

    // Get-all pays only the arrival mission left, then hides with the dot.
    f.press(popup.getGetAllBtn());
    EXPECT_EQ(cash(), plus(afterShop, base, "3"));
    EXPECT_FALSE(popup.getGetAllBtn()->isVisible());
    EXPECT_FALSE(popup.getDailyDot()->isVisible());
    EXPECT_FALSE(popup.getDailyRows()[1]->getRewardBtn()->isEnabled());
    // The rows keep their places until the popup is built again.
    EXPECT_EQ(dailyKinds(popup), (std::vector<int>{2, 4, 2, 3, 5}));

    const std::string paid = cash();
    GameData::getShareGameData()->fnDailyMissionAllReward(base);
    EXPECT_EQ(cash(), paid);
}

TEST_F(GamePopupMissionTest, TheAchievementTabShowsStepsMedalsAndPaysThem) {
    GamePopupMission& popup = open(MISSION_OPEN_DAILY);
    f.press(popup.getAchievementTabBtn());
    EXPECT_EQ(popup.getCurrentTab(), MISSION_OPEN_ACHIEVEMENT);
    EXPECT_EQ(popup.getTitleLabel()->getString(), "Achievements");
    EXPECT_TRUE(popup.getAchievementList()->isVisible());
    EXPECT_FALSE(popup.getDailyList()->isVisible());
    EXPECT_TRUE(popup.getDailyTabBtn()->isVisible());
    EXPECT_FALSE(popup.getAchievementTabBtn()->isVisible());

    // Claimable first (merge, sale), then the level; the gift box's sort index is past the count.
    const auto& rows = popup.getAchievementRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->getAchievementData()->kind, ACHIEVEMENT_KIND_MERGE);
    EXPECT_EQ(rows[1]->getAchievementData()->kind, ACHIEVEMENT_KIND_SALE);
    EXPECT_EQ(rows[2]->getAchievementData()->kind, ACHIEVEMENT_KIND_LEVEL);
    EXPECT_TRUE(qm::Log::contains("### mission popup: no achievement at sort index 4 ###"));
    EXPECT_EQ(GamePopupMissionAchievement::fnMedalName(*rows[2]->getAchievementData()), "medal_levelup.png");
    EXPECT_EQ(rows[0]->getProgressLabel()->getString(), "12/10");
    EXPECT_FLOAT_EQ(rows[1]->getProgressBar()->getPercentage(), 100.0f);
    EXPECT_FALSE(rows[2]->getRewardBtn()->isEnabled());

    const std::string base = popup.getBaseAmount();
    const std::string start = cash();
    GamePopupMissionAchievement& merge = *rows[0];
    EXPECT_EQ(GamePopupMissionAchievement::fnMedalName(*merge.getAchievementData()), "medal_common.png");
    f.press(merge.getRewardBtn());
    const std::string afterMerge = plus(start, base, "3");
    EXPECT_EQ(cash(), afterMerge);
    // The next step starts from zero.
    EXPECT_EQ(merge.getShownStep(), &merge.getAchievementData()->steps[1]);
    EXPECT_EQ(merge.getProgressLabel()->getString(), "0/50");
    EXPECT_FALSE(merge.getRewardBtn()->isEnabled());
    EXPECT_EQ(GamePopupMissionAchievement::fnMedalName(*merge.getAchievementData()), "medal_copper.png");
    EXPECT_EQ(f.harness.store().getIntegerForKey("Achievement_2_Reward"), 1);

    f.press(popup.getGetAllBtn());
    EXPECT_EQ(cash(), plus(afterMerge, base, "2"));
    // The sale's only step was paid: finished, gold, disabled; nothing left to claim.
    const GamePopupMissionAchievement& sale = *rows[1];
    EXPECT_EQ(GamePopupMissionAchievement::fnMedalName(*sale.getAchievementData()), "medal_gold.png");
    EXPECT_FALSE(sale.getRewardBtn()->isEnabled());
    EXPECT_FALSE(popup.getGetAllBtn()->isVisible());
    EXPECT_FALSE(popup.getAchievementDot()->isVisible());
    f.press(sale.getRewardBtn());
    EXPECT_EQ(cash(), plus(afterMerge, base, "2"));
}

TEST_F(GamePopupMissionTest, TheTitleOfEitherTabEndsBeforeTheGetAllButton) {
    GamePopupMission& popup = open(MISSION_OPEN_DAILY);
    const qm::Button* getAll = popup.getGetAllBtn();
    const float getAllLeft = getAll->getPositionX() - getAll->getContentSize().width / 2;
    for (int tab : {MISSION_OPEN_DAILY, MISSION_OPEN_ACHIEVEMENT, MISSION_OPEN_DAILY}) {
        popup.fnShow(tab);
        const qm::Label* title = popup.getTitleLabel();
        const float right = title->getPositionX() + title->getContentSize().width * title->getScaleX();
        EXPECT_LT(right, getAllLeft) << title->getString();
        EXPECT_GT(title->getScaleX(), 0.0f);
        EXPECT_LE(title->getScaleX(), 1.0f);
    }
}

TEST_F(GamePopupMissionTest, TabValuesBeyondTheTwoTabsChangeNothing) {
    GamePopupMission& popup = open(MISSION_OPEN_ACHIEVEMENT);
    EXPECT_EQ(popup.getCurrentTab(), MISSION_OPEN_ACHIEVEMENT);
    popup.fnShow(3);
    popup.fnShow(-1);
    EXPECT_EQ(popup.getCurrentTab(), MISSION_OPEN_ACHIEVEMENT);
    EXPECT_TRUE(popup.getAchievementList()->isVisible());
    popup.fnShow(0);
    EXPECT_EQ(popup.getCurrentTab(), MISSION_OPEN_DAILY);
}

TEST(GamePopupMissionRowTest, AGaugeNeverDividesByZero) {
    struct Case {
        int count;
        int condition;
        int percent;
    };
    const Case cases[] = {{0, 0, 100}, {5, -3, 100}, {0, 1, 0},  {1, 3, 33},
                          {3, 3, 100}, {9, 3, 100},  {-4, 1, 0}, {2147483647, 2, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(GamePopupMissionRow::fnProgressPercent(c.count, c.condition), c.percent)
            << c.count << "/" << c.condition;
    }
}

}  // namespace
