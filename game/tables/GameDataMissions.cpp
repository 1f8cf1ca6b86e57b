// Daily missions and achievements: their tables, the progress kept in the settings store, counting
// and paying.
#include "game/tables/GameData.h"

#include <climits>
#include <iterator>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/hud/GameUIMgr.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/tables/CSVReader.h"
#include "game/toolkit/GameMath.h"

namespace {

// The rows keep ownership: callers must not delete these pointers. Each object lives in its own
// allocation, so the pointers survive a growing vector but not the removal of their row.
template <class T>
std::vector<T*> pointersOf(const std::vector<std::unique_ptr<T>>& rows) {
    std::vector<T*> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        out.push_back(row.get());
    }
    return out;
}

// The first row that matches, or null.
template <class T, class Match>
T* firstWhere(const std::vector<std::unique_ptr<T>>& rows, Match match) {
    for (const auto& row : rows) {
        if (match(*row)) {
            return row.get();
        }
    }
    return nullptr;
}

constexpr const char* kDailyMissionFile = "data/dailyMission.csv";
constexpr const char* kAchievementFile = "data/achievement.csv";

// Play Games achievements unlocked when a count reaches one of these exact values.
constexpr int kGiftBoxMilestones[] = {10, 50, 100, 200};
constexpr int kMergeMilestones[] = {100, 200, 500, 1000, 1500};
constexpr const char* kMergeLeaderboardKey = "PlayGamesLeaderboardMerges";

// Pets 3, 6, ..., 30 are counted by the achievements 5 to 14.
constexpr int kCountedPetStep = 3;
constexpr int kCountedPetKindOffset = 4;

qm::SettingsStore& store() {
    return qm::SettingsStore::shared();
}

// The keys are built from the kind and not from the table row, so reordering the table keeps the
// progress while renumbering a kind loses it. Kind 3 is stored under "DailyMission_3_Count".
std::string dailyCountKey(int kind) {
    return qm::format("DailyMission_%d_Count", kind);
}

std::string dailyRewardKey(int kind) {
    return qm::format("DailyMission_%d_Reward", kind);
}

std::string achievementCountKey(int kind) {
    return qm::format("Achievement_%d_Count", kind);
}

// Despite the word Reward, the value is the index of the running step, which equals the number of
// steps paid so far. The daily key of similar form holds a yes or no.
std::string achievementStepKey(int kind) {
    return qm::format("Achievement_%d_Reward", kind);
}

std::string textOrEmpty(const CSVReader& reader, int row, const char* name) {
    // The reader gives null for an absent column and for a cell of exactly "-1". A std::string
    // must not be built from null, so both become "".
    const char* text = reader.getDataChar(row, name);
    return text != nullptr ? text : "";
}

// An empty row (no kind) is no mission: it is neither shown, counted nor paid.
bool hasKind(const CSVReader& reader, int row, const char* file) {
    // An absent or non-numeric cell reads as 0, so it is turned away together with 0 and negative
    // kinds.
    if (reader.getDataInt(row, "kind") > 0) {
        return true;
    }
    qm::log("### %s: row %d has no kind ###", file, row);
    return false;
}

// Counts stop at the int range instead of wrapping.
int saturatingAdd(int a, int b) {
    // The test runs before the addition because signed overflow is undefined. With a = INT_MAX - 3
    // and b = 5, a is above INT_MAX - 5 and the result is INT_MAX.
    if (b > 0 && a > INT_MAX - b) {
        return INT_MAX;
    }
    if (b < 0 && a < INT_MIN - b) {
        return INT_MIN;
    }
    return a + b;
}

void addCoins(const std::string& base, const std::string& multiplier) {
    // The player's base amount is scaled by the mission's multiplier, both as texts: base "500"
    // with multiplier "3" pays 1500.
    const std::string amount = GameMath::fnTextNumberCalculator(base, multiplier, CALC_MULTIPLY);
    GameUserData::getShareGameUserData()->fnUpdateCash(amount, true, CashFlow::Reward);
}

void unlockAtMilestone(int count, const int* milestones, std::size_t n, const char* keyFormat) {
    for (std::size_t i = 0; i < n; ++i) {
        if (count == milestones[i]) {
            // The milestone itself completes the configuration key: a gift box count of 50 looks
            // up "PlayGamesAchievementGiftBoxes50" and unlocks the id found there.
            const std::string key = qm::format(keyFormat, milestones[i]);
            const std::string id = GameConfig::getShareGameConfig()->fnGetValue(key);
            GameNativeBridge::getShareGameNativeBridge()->fnAchievementUnLock(id);
        }
    }
}

}  // namespace

void GameData::fnDailyMissionDataRead() {
    // Every daily operation comes through here first, so the usual call ends at this check. It
    // also means the reset for a new day happens while loading, not while rows are already held.
    if (!dailyMissionRows_.empty()) {
        return;
    }
    GameUserData* user = GameUserData::getShareGameUserData();
    // Taken once before the loop, so all rows are treated alike and recording the day further down
    // cannot change the answer.
    const bool newDay = user->getAttence();
    CSVReader reader;
    if (!fnReadTable(kDailyMissionFile, reader)) {
        // Without a table there is no progress to reset, but the day is still recorded: else every
        // later start of the same day would count as a new one.
        if (newDay) {
            user->fnAttendanceDayUpdate();
        }
        return;
    }
    for (int i = 1; i < reader.getRowCount(); ++i) {
        if (!hasKind(reader, i, kDailyMissionFile)) {
            continue;
        }
        auto mission = std::make_unique<tagDAILYMISSION>();
        mission->kind = static_cast<eDAILY_MISSION_KIND>(reader.getDataInt(i, "kind"));
        mission->sortIndex = reader.getDataInt(i, "index");
        mission->condition = reader.getDataInt(i, "condition");
        mission->titleText = reader.getDataInt(i, "title");
        mission->coinMultiplier = textOrEmpty(reader, i, "coinmul");
        mission->iconName = textOrEmpty(reader, i, "iconfilename");
        const int kind = mission->kind;
        if (newDay) {
            // Being here already fulfils the day-start mission, so it begins at 1. The bonus
            // begins at its own condition and is complete at once: a condition of 5 gives a count
            // of 5. All other kinds begin at 0.
            mission->count = kind == DAILY_MISSION_KIND_DAY_START ? 1
                             : kind == DAILY_MISSION_KIND_BONUS   ? mission->condition
                                                                  : 0;
            mission->rewarded = false;
            // The fresh values are written out as well, otherwise the next start on the same day
            // would take the other branch and load yesterday's progress.
            store().setIntegerForKey(dailyCountKey(kind), mission->count);
            store().setBoolForKey(dailyRewardKey(kind), false);
        } else {
            mission->count = store().getIntegerForKey(dailyCountKey(kind));
            mission->rewarded = store().getBoolForKey(dailyRewardKey(kind));
        }
        dailyMissionRows_.push_back(std::move(mission));
    }
    if (newDay) {
        // Records the day only; the attendance count was already raised when the profile loaded.
        user->fnAttendanceDayUpdate();
        store().flush();
    }
}

std::vector<tagDAILYMISSION*> GameData::fnGetDailyMissionData() {
    fnDailyMissionDataRead();
    return pointersOf(dailyMissionRows_);
}

tagDAILYMISSION* GameData::fnGetDailyMissionDataAtSortIndex(int i) {
    fnDailyMissionDataRead();
    return firstWhere(dailyMissionRows_, [i](const tagDAILYMISSION& m) { return m.sortIndex == i; });
}

// Reads the table itself, so callers need no read of their own. With several rows of one kind the
// first in table order is returned.
tagDAILYMISSION* GameData::fnFindDailyMission(eDAILY_MISSION_KIND kind) {
    fnDailyMissionDataRead();
    return firstWhere(dailyMissionRows_, [kind](const tagDAILYMISSION& m) { return m.kind == kind; });
}

void GameData::fnDailyMissionConditionCountUpdata(eDAILY_MISSION_KIND kind, int n) {
    if (n < 1) {
        return;
    }
    tagDAILYMISSION* mission = fnFindDailyMission(kind);
    if (mission == nullptr) {
        return;
    }
    const int count = saturatingAdd(mission->count, n);
    // A finished but unclaimed mission raises the dot on every further count, a rewarded one no
    // longer does. A count of 3 with n = 2 and a condition of 5 gives 5 >= 5 and shows it.
    if (!mission->rewarded && count >= mission->condition) {
        GameUIMgr::getShareGameUIMgr()->fnMissionVisible(true);
    }
    // The count is not capped at the condition, so whoever displays it must expect values such as
    // 7 of 5.
    mission->count = count;
    store().setIntegerForKey(dailyCountKey(kind), count);
    store().flush();
}

bool GameData::fnPayDailyMission(tagDAILYMISSION& mission, const std::string& base) {
    // A mission already rewarded today is never paid again, whoever asks.
    if (!mission.fnIsClaimable()) {
        return false;
    }
    addCoins(base, mission.coinMultiplier);
    // Rows of one kind share the reward key: once paid, none of them pays again.
    for (const auto& row : dailyMissionRows_) {
        if (row->kind == mission.kind) {
            row->rewarded = true;
        }
    }
    // Written and flushed with the payment, so a restart on the same day loads the mission as
    // rewarded.
    store().setBoolForKey(dailyRewardKey(mission.kind), true);
    store().flush();
    return true;
}

void GameData::fnDailyMissionReward(eDAILY_MISSION_KIND kind, std::string base) {
    if (tagDAILYMISSION* mission = fnFindDailyMission(kind)) {
        fnPayDailyMission(*mission, base);
    }
}

void GameData::fnDailyMissionAllReward(std::string base) {
    fnDailyMissionDataRead();
    for (const auto& mission : dailyMissionRows_) {
        // Paying changes flags in the rows but never the vector itself, so the loop may go on.
        // Rows that are not claimable are passed over inside the call.
        fnPayDailyMission(*mission, base);
    }
}

bool GameData::fnDailytMissionDotVisible() {
    fnDailyMissionDataRead();
    for (const auto& mission : dailyMissionRows_) {
        if (mission->fnIsClaimable()) {
            return true;
        }
    }
    return false;
}

// Several table rows of one kind become one achievement with several steps, in table order. Three
// rows of kind 2 with conditions 10, 50 and 100 give one entry with three steps, and the order
// matters because the stored progress is an index into them.
void GameData::fnAchievementDataRead() {
    if (!achievementRows_.empty()) {
        return;
    }
    CSVReader reader;
    // After a failed read the rows stay empty, so the next call tries the file again.
    if (!fnReadTable(kAchievementFile, reader)) {
        return;
    }
    for (int i = 1; i < reader.getRowCount(); ++i) {
        if (!hasKind(reader, i, kAchievementFile)) {
            continue;
        }
        const auto kind = static_cast<eACHIEVEMENT_KIND>(reader.getDataInt(i, "kind"));
        tagACHIEVEMENTDATA* achievement = nullptr;
        for (const auto& existing : achievementRows_) {
            if (existing->kind == kind) {
                achievement = existing.get();
                break;
            }
        }
        // Sort index, count and step are taken once, at the first row of the kind. Later rows add
        // just their step, so a different sort index there has no effect.
        if (achievement == nullptr) {
            auto made = std::make_unique<tagACHIEVEMENTDATA>();
            made->kind = kind;
            made->sortIndex = reader.getDataInt(i, "sortindex");
            made->count = store().getIntegerForKey(achievementCountKey(kind));
            // A damaged negative step reads as none rewarded.
            const int step = store().getIntegerForKey(achievementStepKey(kind));
            made->currentStep = step < 0 ? 0 : step;
            // Taken before the move below empties made. The object itself does not move, so the
            // pointer stays good for adding the step.
            achievement = made.get();
            achievementRows_.push_back(std::move(made));
        }
        // The braces fill the step by position, so the order here must follow the order of the
        // fields in the struct.
        achievement->steps.push_back({reader.getDataInt(i, "rewardtype"), reader.getDataInt(i, "condition"),
                                      reader.getDataInt(i, "rewardcount"), reader.getDataInt(i, "title")});
    }
}

std::vector<tagACHIEVEMENTDATA*> GameData::fnGetAchievementData() {
    fnAchievementDataRead();
    return pointersOf(achievementRows_);
}

tagACHIEVEMENTDATA* GameData::fnGetAchievementDataAtSortIndex(int i) {
    fnAchievementDataRead();
    return firstWhere(achievementRows_, [i](const tagACHIEVEMENTDATA& a) { return a.sortIndex == i; });
}

tagACHIEVEMENTDATA* GameData::fnFindAchievement(eACHIEVEMENT_KIND kind) {
    fnAchievementDataRead();
    return firstWhere(achievementRows_, [kind](const tagACHIEVEMENTDATA& a) { return a.kind == kind; });
}

int GameData::fnCurrentLevelNumber(int fallback) {
    const tagLEVELDATA* level = fnCurrentLevel();
    return level != nullptr ? level->level : fallback;
}

// The sum is formed first, then the kind may add side effects or replace it, and only the final
// count is checked and stored. Unlike the daily counter this one does not filter n: 0 still checks
// and saves, and a negative n lowers the count.
void GameData::fnAchievementCountUpdate(eACHIEVEMENT_KIND kind, int n) {
    tagACHIEVEMENTDATA* achievement = fnFindAchievement(kind);
    if (achievement == nullptr) {
        return;
    }
    const int before = achievement->count;
    achievement->count = saturatingAdd(before, n);
    switch (kind) {
        case ACHIEVEMENT_KIND_GIFT_BOX:
            unlockAtMilestone(achievement->count, kGiftBoxMilestones, std::size(kGiftBoxMilestones),
                              "PlayGamesAchievementGiftBoxes%d");
            break;
        // The braces give board a scope of its own. Without them the jump to the later cases would
        // cross its initialisation and not compile.
        case ACHIEVEMENT_KIND_MERGE: {
            unlockAtMilestone(achievement->count, kMergeMilestones, std::size(kMergeMilestones),
                              "PlayGamesAchievementMerges%d");
            const std::string board = GameConfig::getShareGameConfig()->fnGetValue(kMergeLeaderboardKey);
            GameNativeBridge::getShareGameNativeBridge()->fnLeaderBoardUpdate(board, achievement->count);
            break;
        }
        case ACHIEVEMENT_KIND_LEVEL:
            // For this kind the count is the level itself and not a sum, so n is dropped. A player
            // now on level 13 gets 13. When no level row is found, the count from before the
            // addition comes back.
            achievement->count = fnCurrentLevelNumber(before);
            break;
        default:
            break;
    }
    // Checked after the switch, because the level case may just have replaced the count.
    if (achievement->fnIsClaimable()) {
        GameUIMgr::getShareGameUIMgr()->fnMissionVisible(true);
    }
    store().setIntegerForKey(achievementCountKey(kind), achievement->count);
    store().flush();
}

void GameData::fnAchievementCountUpdateAtPet(tagPETDATA* pet) {
    if (pet == nullptr) {
        return;
    }
    const int number = pet->number;
    // The lower bound matters for 0, which divides evenly by 3 and would otherwise be counted as
    // kind 4.
    if (number < kCountedPetStep || number % kCountedPetStep != 0) {
        return;
    }
    // Pet 3 gives 3 / 3 + 4 = 5 and pet 30 gives 10 + 4 = 14.
    const int kind = number / kCountedPetStep + kCountedPetKindOffset;
    // Higher multiples of 3 stop here. The special pet 999 is one of them: 333 + 4 = 337.
    if (kind > ACHIEVEMENT_KIND_LAST_PET) {
        return;
    }
    fnAchievementCountUpdate(static_cast<eACHIEVEMENT_KIND>(kind), 1);
}

bool GameData::fnPayAchievementStep(tagACHIEVEMENTDATA& achievement, const std::string& base) {
    if (!achievement.fnIsClaimable()) {
        return false;
    }
    // The pointer is used without a check of its own, so fnIsClaimable must be true only while
    // there is a running step.
    const tagACHIEVEMENTITEM& step = *achievement.fnCurrentStep();
    if (step.rewardType == tagACHIEVEMENTITEM::kRewardCoins) {
        // Here the reward count is a multiplier: a base of "200" with a count of 5 pays 1000
        // coins.
        addCoins(base, qm::format("%d", step.rewardCount));
    } else if (step.rewardType == tagACHIEVEMENTITEM::kRewardBasicPet) {
        // For this type the reward count is the number of the pet to hand over, not a quantity.
        GameUserData::getShareGameUserData()->fnPetNumberUpdate(static_cast<ePET_NUMBER>(step.rewardCount));
    }
    achievement.currentStep = saturatingAdd(achievement.currentStep, 1);
    // Each step counts from zero and a surplus is not carried over: 12 counted against a condition
    // of 10 leaves 0 for the next step. A level achievement also drops to 0 until its count is
    // next taken from the player's level.
    achievement.count = 0;
    store().setIntegerForKey(achievementStepKey(achievement.kind), achievement.currentStep);
    store().setIntegerForKey(achievementCountKey(achievement.kind), achievement.count);
    store().flush();
    return true;
}

void GameData::fnAchievementRewardUpdate(eACHIEVEMENT_KIND kind, std::string base) {
    fnAchievementDataRead();
    for (const auto& achievement : achievementRows_) {
        // An achievement whose steps are all paid has no running step and is skipped.
        if (achievement->kind != kind || achievement->fnCurrentStep() == nullptr) {
            continue;
        }
        if (fnPayAchievementStep(*achievement, base)) {
            // The step has already moved on, so the value holds the number of steps paid: the
            // first step of kind 2 at an attendance count of 7 is logged as "2_1_7".
            const std::string value =
                qm::format("%d_%d_%d", static_cast<int>(achievement->kind), achievement->currentStep,
                           GameUserData::getShareGameUserData()->getAttenceCount());
            GameNativeBridge::getShareGameNativeBridge()->FirebaseAnalytics_SendLog(
                "Achievement", "acievement", value.c_str());
        }
        // The search ends at the first match whether or not it was paid, so one call pays one step
        // at most.
        return;
    }
}

void GameData::fnAchievementAllRewardUpdate(std::string base) {
    fnAchievementDataRead();
    for (const auto& achievement : achievementRows_) {
        // Each achievement gets one step paid per call, since its count then restarts at 0.
        // Nothing is logged on this path, unlike the single claim.
        fnPayAchievementStep(*achievement, base);
    }
}

bool GameData::fnAchievementMissionDotVisible() {
    fnAchievementDataRead();
    for (const auto& achievement : achievementRows_) {
        if (achievement->kind == ACHIEVEMENT_KIND_LEVEL) {
            // The level can rise without a count update, and a payment sets the count to 0, so it
            // is taken afresh before the check. The new value stays in memory and is not written
            // to the store here.
            achievement->count = fnCurrentLevelNumber(achievement->count);
        }
        if (achievement->fnIsClaimable()) {
            // The first claimable achievement ends the loop, so a level achievement further down
            // is not refreshed by this call.
            return true;
        }
    }
    return false;
}
