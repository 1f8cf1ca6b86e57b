#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/host/RecordingJavaHost.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameTeardown.h"
#include "game/platform/GameConfig.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "tests/game/tables/TableFixture.h"

namespace {

constexpr const char* kHelper = "org/test/Helper";

std::int64_t utc(int day, int hour) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = day;
    t.tm_hour = hour;
    return static_cast<std::int64_t>(timegm(&t));
}

const std::string kDailyTable =
    "index,kind,condition,title,coinmul,iconfilename\r\n"
    "1,1,1,701,2,login.png\r\n"
    "2,2,3,702,1.5,shop.png\r\n"
    "3,3,30,703,10,-1\r\n"
    "4,6,1,706,4,bonus.png\r\n";

const std::string kAchievementTable =
    "kind,sortindex,rewardtype,condition,rewardcount,title\r\n"
    "2,1,1,10,3,813\r\n"
    "2,1,1,50,4,814\r\n"
    "1,2,2,5,3,801\r\n"
    "1,2,1,10,2,802\r\n"
    "4,3,1,10,1,829\r\n"
    "4,3,1,10,1,830\r\n"
    "5,4,3,1,7,843\r\n"
    "8,5,1,1,2,850\r\n";

// Level L needs 10 × (L − 1) EXP.
std::string levelTable() {
    std::string text = "level,exp,addslot\r\n";
    for (int level = 1; level <= 12; ++level) {
        text += qm::format("%d,%d,0\r\n", level, 10 * (level - 1));
    }
    return text;
}

class MissionsTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        qm::Clock::shared().setTimeZone("UTC0");
        writeAsset("data/deployment.cfg",
                   std::string("JavaHelperClass=") + kHelper +
                       "\nPlayGamesLeaderboardMerges=board-merges\n"
                       "PlayGamesAchievementMerges100=m100\nPlayGamesAchievementMerges200=m200\n"
                       "PlayGamesAchievementMerges500=m500\nPlayGamesAchievementMerges1000=m1000\n"
                       "PlayGamesAchievementMerges1500=m1500\nPlayGamesAchievementGiftBoxes10=g10\n"
                       "PlayGamesAchievementGiftBoxes50=g50\nPlayGamesAchievementGiftBoxes100=g100\n"
                       "PlayGamesAchievementGiftBoxes200=g200\n");
        writeAsset("data/dailyMission.csv", kDailyTable);
        writeAsset("data/achievement.csv", kAchievementTable);
        writeAsset("data/leveldata.csv", levelTable());
        auto host = std::make_unique<qm::RecordingJavaHost>();
        host_ = host.get();
        qm::JavaHost::install(std::move(host));
    }

    // A start of the game at the given time on the same store: the profile loads anew and every
    // table is read again.
    GameData* startAt(std::int64_t time) {
        destroyGameSingletons();
        qm::Clock::shared().setFixedTime(time);
        GameUserData::getShareGameUserData();
        host_->clearRecords();
        return GameData::getShareGameData();
    }

    static GameUserData* user() { return GameUserData::getShareGameUserData(); }
    static qm::SettingsStore& store() { return qm::SettingsStore::shared(); }

    static tagDAILYMISSION* mission(eDAILY_MISSION_KIND kind) {
        for (tagDAILYMISSION* row : GameData::getShareGameData()->fnGetDailyMissionData()) {
            if (row->kind == kind) {
                return row;
            }
        }
        return nullptr;
    }

    static tagACHIEVEMENTDATA* achievement(int kind) {
        for (tagACHIEVEMENTDATA* row : GameData::getShareGameData()->fnGetAchievementData()) {
            if (row->kind == kind) {
                return row;
            }
        }
        return nullptr;
    }

    std::vector<std::string> unlocked() const {
        std::vector<std::string> ids;
        for (const qm::JavaCall& call : host_->callsTo("fnAchievementUnlock")) {
            ids.push_back(std::get<std::string>(call.args.at(0)));
        }
        return ids;
    }

    qm::RecordingJavaHost* host_ = nullptr;
};

// ---- daily missions ----

struct NewDayCase {
    eDAILY_MISSION_KIND kind;
    int count;
    bool claimable;
};

TEST_F(MissionsTest, ANewDayStartsEveryMissionAfreshAndRecordsTheDay) {
    startAt(utc(4, 10));
    // Yesterday's progress, rewards taken.
    for (int kind : {1, 2, 3, 6}) {
        store().setIntegerForKey(qm::format("DailyMission_%d_Count", kind), 99);
        store().setBoolForKey(qm::format("DailyMission_%d_Reward", kind), true);
    }
    store().flush();

    GameData* data = startAt(utc(5, 9));
    ASSERT_TRUE(user()->getAttence());
    // The profile counted the day when it loaded; reading the table only records it.
    const int attendance = user()->getAttenceCount();
    const NewDayCase cases[] = {
        {DAILY_MISSION_KIND_DAY_START, 1, true},
        {DAILY_MISSION_KIND_PET_ACQUIRED, 0, false},
        {DAILY_MISSION_KIND_MERGE, 0, false},
        {DAILY_MISSION_KIND_BONUS, 1, true},
    };
    for (const NewDayCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const tagDAILYMISSION* row = mission(c.kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->count, c.count);
        EXPECT_FALSE(row->rewarded);
        EXPECT_EQ(row->fnIsClaimable(), c.claimable);
        EXPECT_EQ(store().getIntegerForKey(qm::format("DailyMission_%d_Count", c.kind)), c.count);
        EXPECT_FALSE(store().getBoolForKey(qm::format("DailyMission_%d_Reward", c.kind), true));
    }
    EXPECT_TRUE(data->fnDailytMissionDotVisible());
    EXPECT_EQ(store().getIntegerForKey("LastLoginDate"), 20240305);
    // Recording the day does not count it again.
    EXPECT_EQ(user()->getAttenceCount(), attendance);
    EXPECT_EQ(store().getIntegerForKey("AttenceCount"), attendance);

    // A later start on the same day keeps today's progress and the attendance count.
    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_MERGE, 7);
    data->fnDailyMissionReward(DAILY_MISSION_KIND_DAY_START, "10");
    startAt(utc(5, 20));
    EXPECT_FALSE(user()->getAttence());
    EXPECT_EQ(user()->getAttenceCount(), attendance);
    EXPECT_EQ(mission(DAILY_MISSION_KIND_MERGE)->count, 7);
    EXPECT_TRUE(mission(DAILY_MISSION_KIND_DAY_START)->rewarded);
    EXPECT_FALSE(mission(DAILY_MISSION_KIND_DAY_START)->fnIsClaimable());
}

// Without a daily-mission table the new day is still recorded when the table is asked for: a later
// start on the same day is not a new day.
TEST_F(MissionsTest, WithoutATableTheNewDayIsStillRecorded) {
    startAt(utc(4, 10));
    writeAsset("data/dailyMission.csv", "");
    GameData* data = startAt(utc(5, 9));
    ASSERT_TRUE(user()->getAttence());
    const int attendance = user()->getAttenceCount();
    data->fnDailyMissionDataRead();
    EXPECT_TRUE(data->fnGetDailyMissionData().empty());
    EXPECT_EQ(store().getIntegerForKey("LastLoginDate"), 20240305);

    startAt(utc(5, 10));
    EXPECT_FALSE(user()->getAttence());
    EXPECT_EQ(user()->getAttenceCount(), attendance);
}

TEST_F(MissionsTest, RowsKeepTheirColumnsAndSortIndex) {
    GameData* data = startAt(utc(5, 9));
    const std::vector<tagDAILYMISSION*> rows = data->fnGetDailyMissionData();
    ASSERT_EQ(rows.size(), 4u);
    const tagDAILYMISSION* shop = data->fnGetDailyMissionDataAtSortIndex(2);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->kind, DAILY_MISSION_KIND_PET_ACQUIRED);
    EXPECT_EQ(shop->condition, 3);
    EXPECT_EQ(shop->titleText, 702);
    EXPECT_EQ(shop->coinMultiplier, "1.5");
    EXPECT_EQ(shop->iconName, "shop.png");
    EXPECT_EQ(data->fnGetDailyMissionDataAtSortIndex(3)->iconName, "");
    EXPECT_EQ(data->fnGetDailyMissionDataAtSortIndex(5), nullptr);
}

TEST_F(MissionsTest, CountingGoesPastTheConditionAndIgnoresNothingToCount) {
    GameData* data = startAt(utc(5, 9));
    for (int i = 0; i < 5; ++i) {
        data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ACQUIRED, 1);
    }
    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ACQUIRED, 0);
    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ACQUIRED, -4);
    // No row counts arrivals.
    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ARRIVAL, 3);
    data->fnDailyMissionConditionCountUpdata(static_cast<eDAILY_MISSION_KIND>(77), 3);
    EXPECT_EQ(mission(DAILY_MISSION_KIND_PET_ACQUIRED)->count, 5);
    EXPECT_TRUE(mission(DAILY_MISSION_KIND_PET_ACQUIRED)->fnIsClaimable());
    EXPECT_EQ(store().getIntegerForKey("DailyMission_2_Count"), 5);
    EXPECT_EQ(store().getIntegerForKey("DailyMission_4_Count", -1), -1);

    // A count near the int range stops at its top.
    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ACQUIRED, INT_MAX);
    EXPECT_EQ(mission(DAILY_MISSION_KIND_PET_ACQUIRED)->count, INT_MAX);
}

TEST_F(MissionsTest, PayingOneThenAllPaysEachClaimableMissionOnce) {
    GameData* data = startAt(utc(5, 9));
    user()->setCash("0");
    // Kind 2 (× 1.5) complete, kind 3 (× 10) not; kinds 1 (× 2) and 6 (× 4) complete at the new day.
    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ACQUIRED, 3);
    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_MERGE, 29);

    data->fnDailyMissionReward(DAILY_MISSION_KIND_MERGE, "100");
    EXPECT_EQ(user()->getCash(), "0");
    data->fnDailyMissionReward(DAILY_MISSION_KIND_PET_ACQUIRED, "100");
    EXPECT_EQ(user()->getCash(), "150");
    EXPECT_TRUE(store().getBoolForKey("DailyMission_2_Reward"));
    // Taken already: asking again pays nothing.
    data->fnDailyMissionReward(DAILY_MISSION_KIND_PET_ACQUIRED, "100");
    EXPECT_EQ(user()->getCash(), "150");

    data->fnDailyMissionAllReward("100");
    EXPECT_EQ(user()->getCash(), "750");
    EXPECT_EQ(store().getStringForKey("Cash"), "750");
    EXPECT_FALSE(data->fnDailytMissionDotVisible());
    EXPECT_FALSE(mission(DAILY_MISSION_KIND_MERGE)->rewarded);

    // Counting after the reward keeps going but the mission stays paid.
    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ACQUIRED, 10);
    data->fnDailyMissionAllReward("100");
    EXPECT_EQ(user()->getCash(), "750");
}

TEST_F(MissionsTest, RowsOfOneKindSharePaymentAndEmptyRowsAreNoMissions) {
    writeAsset("data/dailyMission.csv",
               "index,kind,condition,title,coinmul,iconfilename\r\n"
               "1,2,1,702,3,a.png\r\n"
               ",,,,,\r\n"
               "2,2,1,702,5,b.png\r\n");
    writeAsset("data/achievement.csv", "kind,sortindex,rewardtype,condition,rewardcount,title\r\n,,,,,\r\n");
    GameData* data = startAt(utc(5, 9));
    user()->setCash("0");
    ASSERT_EQ(data->fnGetDailyMissionData().size(), 2u);
    EXPECT_TRUE(qm::Log::contains("### data/dailyMission.csv: row 2 has no kind ###"));
    EXPECT_TRUE(data->fnGetAchievementData().empty());
    EXPECT_FALSE(data->fnAchievementMissionDotVisible());

    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ACQUIRED, 1);
    // The second row reads the shared count only at the next start.
    startAt(utc(5, 10));
    data = GameData::getShareGameData();
    user()->setCash("0");
    ASSERT_TRUE(data->fnGetDailyMissionData()[1]->fnIsClaimable());
    data->fnDailyMissionAllReward("100");
    EXPECT_EQ(user()->getCash(), "300");
    for (const tagDAILYMISSION* row : data->fnGetDailyMissionData()) {
        EXPECT_TRUE(row->rewarded);
    }
    data->fnDailyMissionReward(DAILY_MISSION_KIND_PET_ACQUIRED, "100");
    EXPECT_EQ(user()->getCash(), "300");
}

// ---- achievements ----

TEST_F(MissionsTest, AchievementsGroupTheirStepsByKind) {
    GameData* data = startAt(utc(5, 9));
    std::vector<int> kinds;
    for (const tagACHIEVEMENTDATA* row : data->fnGetAchievementData()) {
        kinds.push_back(row->kind);
    }
    EXPECT_EQ(kinds, (std::vector<int>{2, 1, 4, 5, 8}));
    const tagACHIEVEMENTDATA* merges = data->fnGetAchievementDataAtSortIndex(1);
    ASSERT_NE(merges, nullptr);
    ASSERT_EQ(merges->steps.size(), 2u);
    EXPECT_EQ(merges->steps[1].condition, 50);
    EXPECT_EQ(merges->steps[1].rewardCount, 4);
    EXPECT_EQ(merges->steps[1].titleText, 814);
    EXPECT_EQ(data->fnGetAchievementDataAtSortIndex(2)->steps[0].rewardType, 2);
    EXPECT_EQ(data->fnGetAchievementDataAtSortIndex(6), nullptr);
}

struct MilestoneCase {
    eACHIEVEMENT_KIND kind;
    int upTo;
    std::vector<std::string> ids;
};

TEST_F(MissionsTest, CountsUnlockPlayGamesAchievementsAtExactMilestones) {
    const MilestoneCase cases[] = {
        {ACHIEVEMENT_KIND_MERGE, 1501, {"m100", "m200", "m500", "m1000", "m1500"}},
        {ACHIEVEMENT_KIND_GIFT_BOX, 201, {"g10", "g50", "g100", "g200"}},
        {ACHIEVEMENT_KIND_FIRST_PET, 201, {}},
    };
    for (const MilestoneCase& c : cases) {
        SCOPED_TRACE(c.kind);
        GameData* data = startAt(utc(5, 9));
        for (int i = 0; i < c.upTo; ++i) {
            data->fnAchievementCountUpdate(c.kind, 1);
        }
        EXPECT_EQ(unlocked(), c.ids);
        EXPECT_EQ(store().getIntegerForKey(qm::format("Achievement_%d_Count", c.kind)), c.upTo);
    }
}

TEST_F(MissionsTest, MergesReachTheLeaderboardOnEveryCountAndRestartAfterAClaim) {
    GameData* data = startAt(utc(5, 9));
    user()->setCash("0");
    for (int i = 0; i < 10; ++i) {
        data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_MERGE, 1);
    }
    const auto scores = host_->callsTo("fnLeaderboardUpdate");
    ASSERT_EQ(scores.size(), 10u);
    EXPECT_EQ(scores.back().className, kHelper);
    EXPECT_EQ(scores.back().args, (std::vector<qm::JavaArg>{std::string("board-merges"), 10}));
    EXPECT_TRUE(data->fnAchievementMissionDotVisible());

    data->fnAchievementRewardUpdate(ACHIEVEMENT_KIND_MERGE, "100");
    EXPECT_EQ(user()->getCash(), "300");
    const tagACHIEVEMENTDATA* merges = achievement(ACHIEVEMENT_KIND_MERGE);
    EXPECT_EQ(merges->count, 0);
    EXPECT_EQ(merges->currentStep, 1);
    EXPECT_EQ(store().getIntegerForKey("Achievement_2_Count", -1), 0);
    EXPECT_EQ(store().getIntegerForKey("Achievement_2_Reward"), 1);
    const auto events = host_->callsTo("fnFirebaseLogJNI");
    ASSERT_EQ(events.size(), 1u);
    const std::string value = qm::format("2_1_%d", user()->getAttenceCount());
    EXPECT_EQ(events[0].args, (std::vector<qm::JavaArg>{std::string("Achievement"), std::string("acievement"),
                                                        value, std::string("Empty"), std::string("Empty"),
                                                        std::string("Empty"), std::string("Empty")}));

    for (int i = 0; i < 49; ++i) {
        data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_MERGE, 1);
    }
    EXPECT_FALSE(achievement(ACHIEVEMENT_KIND_MERGE)->fnIsClaimable());
    data->fnAchievementRewardUpdate(ACHIEVEMENT_KIND_MERGE, "100");
    EXPECT_EQ(user()->getCash(), "300");
    data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_MERGE, 1);
    EXPECT_TRUE(achievement(ACHIEVEMENT_KIND_MERGE)->fnIsClaimable());
    EXPECT_EQ(host_->callsTo("fnLeaderboardUpdate").back().args.at(1), qm::JavaArg(50));
}

TEST_F(MissionsTest, AGiftBoxMilestoneUnlocksAgainAfterAClaim) {
    GameData* data = startAt(utc(5, 9));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 10; ++i) {
            data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_GIFT_BOX, 1);
        }
        data->fnAchievementRewardUpdate(ACHIEVEMENT_KIND_GIFT_BOX, "1");
    }
    EXPECT_EQ(unlocked(), (std::vector<std::string>{"g10", "g10"}));
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_GIFT_BOX)->currentStep, 2);
}

TEST_F(MissionsTest, TheLevelAchievementFollowsTheCurrentLevel) {
    GameData* data = startAt(utc(5, 9));
    store().setIntegerForKey("Achievement_1_Count", 40);
    store().flush();
    data = startAt(utc(5, 10));
    user()->setEXP("25");  // level 3
    // The stored count does not matter, the level does.
    EXPECT_FALSE(data->fnAchievementMissionDotVisible());
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_LEVEL)->count, 3);
    data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_LEVEL, 100);
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_LEVEL)->count, 3);
    EXPECT_EQ(store().getIntegerForKey("Achievement_1_Count"), 3);

    user()->setEXP("45");  // level 5
    data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_LEVEL, 1);
    ASSERT_TRUE(achievement(ACHIEVEMENT_KIND_LEVEL)->fnIsClaimable());
    data->fnAchievementRewardUpdate(ACHIEVEMENT_KIND_LEVEL, "100");
    // The first step raises the basic pet to 3; the next needs level 10.
    EXPECT_EQ(user()->getPetNumber(), 3);
    EXPECT_EQ(store().getIntegerForKey("PetNumber"), 3);
    EXPECT_FALSE(data->fnAchievementMissionDotVisible());
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_LEVEL)->count, 5);
}

TEST_F(MissionsTest, AFinishedAchievementPaysNothing) {
    startAt(utc(5, 9));
    store().setIntegerForKey("Achievement_4_Reward", 2);
    store().setIntegerForKey("Achievement_4_Count", 500);
    store().setIntegerForKey("Achievement_5_Reward", -3);
    store().flush();
    GameData* data = startAt(utc(5, 10));
    user()->setCash("0");
    const tagACHIEVEMENTDATA* boxes = achievement(ACHIEVEMENT_KIND_GIFT_BOX);
    EXPECT_EQ(boxes->fnCurrentStep(), nullptr);
    EXPECT_FALSE(boxes->fnIsClaimable());
    EXPECT_FALSE(data->fnAchievementMissionDotVisible());
    data->fnAchievementRewardUpdate(ACHIEVEMENT_KIND_GIFT_BOX, "100");
    data->fnAchievementAllRewardUpdate("100");
    EXPECT_EQ(user()->getCash(), "0");
    EXPECT_EQ(boxes->currentStep, 2);
    EXPECT_TRUE(host_->callsTo("fnFirebaseLogJNI").empty());
    // A damaged negative step reads as the first one.
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_FIRST_PET)->currentStep, 0);
    // Kinds without rows are ignored.
    data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_SALE, 5);
    data->fnAchievementRewardUpdate(ACHIEVEMENT_KIND_SALE, "100");
    EXPECT_EQ(store().getIntegerForKey("Achievement_3_Count", -1), -1);
}

TEST_F(MissionsTest, PayingAllTakesOneStepOfEachClaimableAchievement) {
    GameData* data = startAt(utc(5, 9));
    user()->setCash("0");
    for (int i = 0; i < 60; ++i) {
        data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_MERGE, 1);
    }
    data->fnAchievementCountUpdate(static_cast<eACHIEVEMENT_KIND>(5), 1);  // reward type 3
    data->fnAchievementCountUpdate(static_cast<eACHIEVEMENT_KIND>(8), 1);  // 2 × base
    host_->clearRecords();

    data->fnAchievementAllRewardUpdate("10");
    EXPECT_EQ(user()->getCash(), "50");
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_MERGE)->currentStep, 1);
    EXPECT_EQ(achievement(5)->currentStep, 1);
    EXPECT_EQ(achievement(8)->currentStep, 1);
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_GIFT_BOX)->currentStep, 0);
    EXPECT_TRUE(host_->callsTo("fnFirebaseLogJNI").empty());
    // The 60 merges were spent on the first step.
    EXPECT_FALSE(data->fnAchievementMissionDotVisible());
}

struct PetCase {
    int number;
    int kind;  // 0: no achievement counts it
};

TEST_F(MissionsTest, PlacedPetsCountForTheirAchievement) {
    const PetCase cases[] = {{3, 5}, {12, 8}, {6, 0}, {4, 0}, {0, 0}, {33, 0}, {999, 0}, {-3, 0}};
    for (const PetCase& c : cases) {
        SCOPED_TRACE(c.number);
        GameData* data = startAt(utc(5, 9));
        tagPETDATA pet;
        pet.number = static_cast<ePET_NUMBER>(c.number);
        data->fnAchievementCountUpdateAtPet(&pet);
        data->fnAchievementCountUpdateAtPet(&pet);
        data->fnAchievementCountUpdateAtPet(nullptr);
        for (const tagACHIEVEMENTDATA* row : data->fnGetAchievementData()) {
            EXPECT_EQ(row->count, row->kind == c.kind ? 2 : 0) << row->kind;
        }
        store().setIntegerForKey("Achievement_5_Count", 0);
        store().setIntegerForKey("Achievement_8_Count", 0);
        store().flush();
    }
}

TEST_F(MissionsTest, ProgressSurvivesARestart) {
    GameData* data = startAt(utc(5, 9));
    for (int i = 0; i < 12; ++i) {
        data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_MERGE, 1);
    }
    data->fnAchievementRewardUpdate(ACHIEVEMENT_KIND_MERGE, "1");
    data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_MERGE, 7);
    data->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_MERGE, 4);

    data = startAt(utc(5, 21));
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_MERGE)->count, 7);
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_MERGE)->currentStep, 1);
    EXPECT_EQ(mission(DAILY_MISSION_KIND_MERGE)->count, 4);

    // The next day resets the daily count only.
    startAt(utc(6, 8));
    EXPECT_EQ(achievement(ACHIEVEMENT_KIND_MERGE)->count, 7);
    EXPECT_EQ(mission(DAILY_MISSION_KIND_MERGE)->count, 0);
}

// ---- the shipped tables ----

class ShippedMissionsTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        qm::FileUtils::shared().setAssetRoot(QM_ASSET_DIR);
    }
};

TEST_F(ShippedMissionsTest, EverySortIndexFindsItsRowAndTheFirstDayPaysTheVisit) {
    GameData* data = startAt(utc(5, 9));
    const std::vector<tagDAILYMISSION*> missions = data->fnGetDailyMissionData();
    ASSERT_FALSE(missions.empty());
    for (std::size_t i = 1; i <= missions.size(); ++i) {
        EXPECT_NE(data->fnGetDailyMissionDataAtSortIndex(static_cast<int>(i)), nullptr) << i;
    }
    const std::vector<tagACHIEVEMENTDATA*> achievements = data->fnGetAchievementData();
    ASSERT_FALSE(achievements.empty());
    for (std::size_t i = 1; i <= achievements.size(); ++i) {
        const tagACHIEVEMENTDATA* row = data->fnGetAchievementDataAtSortIndex(static_cast<int>(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_NE(row->fnCurrentStep(), nullptr) << i;
    }
    EXPECT_TRUE(mission(DAILY_MISSION_KIND_DAY_START)->fnIsClaimable());
    EXPECT_TRUE(mission(DAILY_MISSION_KIND_BONUS)->fnIsClaimable());

    const std::string before = user()->getCash();
    data->fnDailyMissionAllReward("1");
    EXPECT_NE(user()->getCash(), before);
    EXPECT_FALSE(data->fnDailytMissionDotVisible());

    for (int i = 0; i < 100; ++i) {
        data->fnAchievementCountUpdate(ACHIEVEMENT_KIND_MERGE, 1);
    }
    const std::vector<std::string> ids = unlocked();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], GameConfig::getShareGameConfig()->fnGetValue("PlayGamesAchievementMerges100"));
    EXPECT_FALSE(ids[0].empty());
}

}  // namespace
