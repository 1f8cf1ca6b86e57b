/*
 * Keeps the player's profile in memory and in the settings store. Building the shared object runs
 * the first setting, which writes a fresh profile or loads the stored one, counts a new day and
 * hands leftover buff time to GameBase. Later operations change a member, write its key and flush,
 * and tell the root, the HUD, the native bridge or the cash listener where one is concerned. Coins
 * and experience are decimal strings worked on by GameMath, so they can outgrow the integer types.
 */
#include "game/player/GameUserData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>

#include "engine/app/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/Saturating.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSound.h"

namespace {

std::unique_ptr<GameUserData>& instance() {
    static std::unique_ptr<GameUserData> shared;
    return shared;
}

// These strings are the format of profiles already stored, odd spellings included, so renaming one
// loses the old value. Losing this first one would make fnFirstStart write over the player's coins
// and experience.
constexpr const char* kKeyUserFirstSetting = "UserFirstSetting";
constexpr const char* kKeyLastLoginTimestamp = "LastLoginTimestamp";
constexpr const char* kKeyLastLoginDay = "LastLoginDay";
// The full local date (yyyymmdd) of the last counted day, beside the day of the month.
constexpr const char* kKeyLastLoginDate = "LastLoginDate";
constexpr const char* kKeyAttenceCount = "AttenceCount";
constexpr const char* kKeyTodayFirstBuff = "TodayFirstBuff";
constexpr const char* kKeyVersion = "version";
constexpr const char* kKeySound = "Sound";
constexpr const char* kKeyBGM = "BGM";
constexpr const char* kKeyNotice = "Notice";
constexpr const char* kKeyGoogle = "Google";
constexpr const char* kKeyOpenTileNumber = "OpenTileNumber";
constexpr const char* kKeyEXP = "EXP";
constexpr const char* kKeyCash = "Cash";
constexpr const char* kKeyPetNumber = "PetNumber";
constexpr const char* kKeyBuyPetCumulativeNumber = "BuyPetCumulativeNumber";
constexpr const char* kKeyAutoCreateTimeDecease = "AutoCreateTimeDecease";
constexpr const char* kKeyRandomBoxPercentageUpgrade = "RandomBoxPercentageUpgrade";
constexpr const char* kKeyEncyclopediaVIew = "EncyclopediaVIew";
constexpr const char* kKeyMaximumPet = "MaximumPet";
constexpr const char* kKeySaveData = "SaveData";
constexpr const char* kKeySaveTime = "SaveTime";

// Serves both as the length granted by a timed buff and as the cap when a stored end time is read
// back, so the two stay in step.
constexpr int kRandomBuffSeconds = 120;
constexpr float kBallonWaitAfterBuff = 10.0f;
constexpr float kBallonFirstWait = 60.0f;

struct Milestone {
    int count;
    const char* configKey;
};
constexpr Milestone kPetMilestones[] = {
    {100, "PlayGamesAchievementPets100"},
    {200, "PlayGamesAchievementPets200"},
    {500, "PlayGamesAchievementPets500"},
    {1000, "PlayGamesAchievementPets1000"},
};

// Row i is the suffix of an amount divided i times by 1000.
constexpr const char* kCashFormats[] = {
    "",         "%s.%sK",   "%s.%sM",   "%s.%sB",   "%s.%sT",   "%s.%sQa",  "%s.%sQi",
    "%s.%sSx",  "%s.%sSp",  "%s.%sOc",  "%s.%sNo",  "%s.%sDc",  "%s.%sUd",  "%s.%sTd",
    "%s.%sQad", "%s.%sQid", "%s.%sSxd", "%s.%sSpd", "%s.%sOcd", "%s.%sNod",
};
// Index 19 for the 20 rows. Row 0 is a placeholder: fnGetCashString returns undivided amounts
// before it would use a format.
constexpr std::size_t kLastCashRow = std::size(kCashFormats) - 1;

qm::SettingsStore& store() {
    return qm::SettingsStore::shared();
}

std::int64_t now() {
    return qm::Clock::shared().now();
}

// Times are kept as 64-bit decimal text, so no clock date wraps or saturates them. Older profiles
// hold them as ints, which read back as the same text; anything that is not a whole number reads as
// 0, no time.
void storeTime(const char* key, std::int64_t seconds) {
    store().setStringForKey(key, qm::format("%lld", static_cast<long long>(seconds)));
}

std::int64_t storedTime(const char* key) {
    return qm::parseInt64Strict(store().getStringForKey(key)).value_or(0);
}

// Counters read from the store may hold anything; they stop at the top of the int range.
int incremented(int count) {
    return saturating::add(count, 1);
}

// tm_year counts from 1900 and tm_mon from 0, hence the corrections: tm_mon 1 and tm_mday 9 give
// the lower digits 2 * 100 + 9 = 209.
int calendarDate(const std::tm& local) {
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// A stored amount as a decimal string: its leading digits without leading zeros, "0" when there
// are none, so a missing or damaged value counts as no coins instead of swallowing the next credit.
std::string storedAmount(const char* key) {
    const std::string text = store().getStringForKey(key);
    // When the text is all digits, the search gives npos and min turns that into the length. For
    // "007x" end is 3 and first is 2, which leaves "7"; for "-50" both are 0, which gives "0".
    const std::size_t end = std::min(text.size(), text.find_first_not_of("0123456789"));
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos || first >= end) {
        return "0";
    }
    return text.substr(first, end - first);
}

// A result of 2 means that a is smaller than b. The callers here test only for that value, so
// equal amounts count as covered.
int compareAmounts(const std::string& a, const std::string& b) {
    return GameMath::getShareGameMath()->fnTextNumberNegativeCheck(a, b);
}

}  // namespace

// The pointer is stored only after the constructor has returned. Code reached from the
// constructor, such as the GameBase calls in fnRestoreBuffTimers, must not ask for the shared
// profile, or it would start building a second one.
GameUserData* GameUserData::getShareGameUserData() {
    if (!instance()) {
        instance() = std::make_unique<GameUserData>();
    }
    return instance().get();
}

void GameUserData::destroyShareGameUserData() {
    instance().reset();
}

GameUserData::GameUserData() {
    fnUserDataFirstSetting();
}

void GameUserData::fnUserDataFirstSetting() {
    if (!store().getBoolForKey(kKeyUserFirstSetting)) {
        fnFirstStart();
    } else {
        fnLaterStart();
    }
    // Auto-merge and coin doubling are in force from the first start on.
    BuffKindAutoMerge_ = BUFF_AUTO_MERGE;
    BuffKindCoinDouble_ = BUFF_DOUBLE_COIN;
}

// Writes the new profile with a single flush at the end. The day keys are not among the values
// written: Attence_ is true, and the day waits for fnAttendanceDayUpdate.
void GameUserData::fnFirstStart() {
    Sound_ = true;
    Notice_ = true;
    BGM_ = true;
    GoogleLogin_ = false;
    Attence_ = true;
    OpenTileNumber_ = 0;
    EXP_ = "0";
    Cash_ = "600";
    AttenceCount_ = 1;
    PetNumber_ = PET_NUMBER_BASIC;
    BuyPetCumulativeNumber_ = 0;
    TodayFirstBuff_ = false;

    store().setBoolForKey(kKeyUserFirstSetting, true);
    storeTime(kKeyLastLoginTimestamp, now());
    store().setBoolForKey(kKeyBGM, BGM_);
    store().setBoolForKey(kKeySound, Sound_);
    store().setBoolForKey(kKeyNotice, Notice_);
    store().setBoolForKey(kKeyGoogle, GoogleLogin_);
    store().setIntegerForKey(kKeyOpenTileNumber, OpenTileNumber_);
    store().setStringForKey(kKeyEXP, EXP_);
    store().setStringForKey(kKeyCash, Cash_);
    store().setStringForKey(kKeyVersion, qm::Application::shared().getVersion());
    store().setIntegerForKey(kKeyPetNumber, PetNumber_);
    store().setIntegerForKey(kKeyBuyPetCumulativeNumber, BuyPetCumulativeNumber_);
    store().flush();
}

// Decides first whether this start opens a new day, then records the start and loads the other
// values. The day keys are left alone: until fnAttendanceDayUpdate writes them, a further start
// still compares with the old day.
void GameUserData::fnLaterStart() {
    const std::int64_t start = now();
    const std::tm local = qm::Clock::shared().localTime(start);
    const int lastDay = store().getIntegerForKey(kKeyLastLoginDay);
    const int lastDate = store().getIntegerForKey(kKeyLastLoginDate);
    const std::int64_t lastStart = storedTime(kKeyLastLoginTimestamp);
    TodayFirstBuff_ = store().getBoolForKey(kKeyTodayFirstBuff);
    AttenceCount_ = store().getIntegerForKey(kKeyAttenceCount);
    Attence_ = false;

    // Profiles from before the full date was kept compare the day of the month only.
    const bool otherDay = lastDate > 0 ? lastDate != calendarDate(local) : lastDay != local.tm_mday;
    // Both conditions must hold, so a clock set back to before the previous start counts no day
    // even though the date differs.
    if (start > lastStart && otherDay) {
        AttenceCount_ = incremented(AttenceCount_);
        store().setIntegerForKey(kKeyAttenceCount, AttenceCount_);
        store().flush();
        Attence_ = true;
        TodayFirstBuff_ = false;
    }

    store().setBoolForKey(kKeyTodayFirstBuff, TodayFirstBuff_);
    storeTime(kKeyLastLoginTimestamp, start);
    store().setStringForKey(kKeyVersion, qm::Application::shared().getVersion());
    store().flush();

    OpenTileNumber_ = store().getIntegerForKey(kKeyOpenTileNumber);
    Sound_ = store().getBoolForKey(kKeySound);
    Notice_ = store().getBoolForKey(kKeyNotice);
    BGM_ = store().getBoolForKey(kKeyBGM);
    // A missing or damaged amount becomes "0" here, not the 600 coins of a new profile.
    EXP_ = storedAmount(kKeyEXP);
    Cash_ = storedAmount(kKeyCash);
    GoogleLogin_ = store().getBoolForKey(kKeyGoogle);
    PetNumber_ = static_cast<ePET_NUMBER>(store().getIntegerForKey(kKeyPetNumber, PET_NUMBER_BASIC));
    BuyPetCumulativeNumber_ = store().getIntegerForKey(kKeyBuyPetCumulativeNumber);

    fnRestoreBuffTimers();
}

void GameUserData::fnRestoreBuffTimers() {
    // A buff never runs longer than it was given for, whatever end time the store holds.
    const std::int64_t start = now();
    const auto remaining = [start](const char* key) {
        // A missing end time reads as 0 and gives a large negative result, which counts as
        // expired. An end 50 seconds ahead gives 50, one 500 seconds ahead is cut to 120. The
        // subtraction saturates because the stored number may lie anywhere in the 64-bit range.
        return std::min<std::int64_t>(saturating::subtract(storedTime(key), start), kRandomBuffSeconds);
    };
    const std::int64_t fastArrival = remaining(kKeyAutoCreateTimeDecease);
    const std::int64_t betterBox = remaining(kKeyRandomBoxPercentageUpgrade);
    GameBase* root = GameBase::getShareGameBase();
    if (fastArrival <= 0 && betterBox <= 0) {
        root->setRandomBuffBallonViewTime(kBallonFirstWait);
        return;
    }
    if (fastArrival > 0) {
        root->setAutoCreateTimeDecease(static_cast<float>(fastArrival));
        // With 50 seconds of the buff left, the balloon's timer is set to 50 + 10 = 60 seconds.
        root->setRandomBuffBallonViewTime(static_cast<float>(fastArrival) + kBallonWaitAfterBuff);
    }
    if (betterBox > 0) {
        root->setGiftBoxPersentageUpgrade(static_cast<float>(betterBox));
        root->setRandomBuffBallonViewTime(static_cast<float>(betterBox) + kBallonWaitAfterBuff);
    }
}

void GameUserData::fnSetSoundOnOff(bool on) {
    Sound_ = on;
    store().setBoolForKey(kKeySound, on);
    store().flush();
}

void GameUserData::fnSetBGMOnOff(bool on) {
    BGM_ = on;
    if (on) {
        GameSound::getShareGameSound()->fnBGMPlay();
    } else {
        GameSound::getShareGameSound()->fnBGMStop();
    }
    store().setBoolForKey(kKeyBGM, on);
    store().flush();
}

void GameUserData::fnSetNoticeOnOff(bool on) {
    Notice_ = on;
    if (on) {
        GameBase::getShareGameBase()->fnNotificationSetting();
    } else {
        GameBase::getShareGameBase()->fnNotificationCancel();
    }
    store().setBoolForKey(kKeyNotice, on);
    store().flush();
}

// Closes the day that a start opened. Both forms are written: later starts compare the full date,
// and the day of the month serves only where no full date is stored.
void GameUserData::fnAttendanceDayUpdate() {
    const std::tm local = qm::Clock::shared().localNow();
    store().setIntegerForKey(kKeyLastLoginDay, local.tm_mday);
    store().setIntegerForKey(kKeyLastLoginDate, calendarDate(local));
    store().flush();
}

void GameUserData::fnOpenTileNumberUpdate() {
    OpenTileNumber_ = incremented(OpenTileNumber_);
    // A new tile means there is room again, so the root's full-board mark, which the pet shop
    // checks before offering the ad for a free pet, is taken back.
    GameBase::getShareGameBase()->setFullSlotCheck(false);
    store().setIntegerForKey(kKeyOpenTileNumber, OpenTileNumber_);
    store().flush();
    const std::string count = qm::format("%d", OpenTileNumber_);
    GameNativeBridge::getShareGameNativeBridge()->FirebaseAnalytics_SendLog(
        "Field", "field", count.c_str(), nullptr, nullptr, nullptr, nullptr);
}

void GameUserData::fnUpgradeEXP(std::string amount) {
    EXP_ = GameMath::getShareGameMath()->fnTextNumberCalculator(EXP_, std::move(amount), CALC_ADD);
    GameUIMgr::getShareGameUIMgr()->fnUpdateEXP();
    store().setStringForKey(kKeyEXP, EXP_);
    store().flush();
}

namespace {

std::function<void(CashFlow, const std::string&)>& cashListener() {
    static std::function<void(CashFlow, const std::string&)> listener;
    return listener;
}

}  // namespace

// The listener lives outside the profile object, so it can be set before the profile exists and
// stays when destroyShareGameUserData drops it.
void GameUserData::setCashListener(std::function<void(CashFlow, const std::string&)> listener) {
    cashListener() = std::move(listener);
}

void GameUserData::fnUpdateCash(std::string amount, bool add, CashFlow flow) {
    GameMath* math = GameMath::getShareGameMath();
    // Spending needs coins of at least the amount: with 600 coins a price of 600 leaves 0, while
    // 601 changes nothing. No result is returned, so a caller that must know has to compare first,
    // as the pet shop does.
    const bool changes = add || compareAmounts(Cash_, amount) != 2;
    if (changes) {
        Cash_ = math->fnTextNumberCalculator(Cash_, amount, add ? CALC_ADD : CALC_SUBTRACT);
    }
    store().setStringForKey(kKeyCash, Cash_);
    store().flush();
    // Runs after the flush, so the listener finds the new total in memory and in the store. A
    // refused spend is not reported.
    if (changes && cashListener()) {
        cashListener()(flow, amount);
    }
}

// Divides by 1000 by cutting three digits a round and keeps the highest cut digit as the fraction.
// "1234567" becomes "1234" with fraction 5, then "1" with fraction 2, and row 2 gives "1.2M". The
// cutting relies on plain digits without a sign or leading zeros.
std::string GameUserData::fnGetCashString(std::string amount) const {
    std::string whole = amount;
    std::string fraction;
    for (std::size_t i = 0; i <= kLastCashRow; ++i) {
        const bool atLeastOne = compareAmounts(whole, "1") != 2;
        // The last row takes an amount of 1000 or more too, because there is no further suffix to
        // move on to.
        if (atLeastOne && (i == kLastCashRow || compareAmounts(whole, "1000") == 2)) {
            if (i == 0) {
                return amount;
            }
            return qm::format(kCashFormats[i], whole.c_str(), fraction.c_str());
        }
        if (whole.size() >= 4) {
            // The digit has to be read before resize drops it. The length test keeps a short text
            // such as "0" from being cut; that one passes through all rows to the final return.
            fraction.assign(1, whole[whole.size() - 3]);
            whole.resize(whole.size() - 3);
        }
    }
    return "0";
}

// The two excluded numbers have no key and count as 0. The key pads the number to three digits,
// "pet007" for 7, and must match the one fnPetNumberOfPurchasesSave writes.
int GameUserData::fnGetPetNumberOfPurchases(ePET_NUMBER number) const {
    if (number == PET_NUMBER_INERT || number == PET_NUMBER_SPECIAL_BOX) {
        return 0;
    }
    return store().getIntegerForKey(qm::format("pet%03d", static_cast<int>(number)));
}

void GameUserData::fnPetNumberOfPurchasesSave(ePET_NUMBER number, int count) {
    if (number == PET_NUMBER_INERT || number == PET_NUMBER_SPECIAL_BOX) {
        return;
    }
    store().setIntegerForKey(qm::format("pet%03d", static_cast<int>(number)), count);
    store().flush();
}

void GameUserData::fnBuyPetCumulativeNumber() {
    BuyPetCumulativeNumber_ = incremented(BuyPetCumulativeNumber_);
    store().setIntegerForKey(kKeyBuyPetCumulativeNumber, BuyPetCumulativeNumber_);
    store().flush();
    for (const Milestone& milestone : kPetMilestones) {
        // The count rises by one per call, so testing for equality cannot step over a milestone
        // and does not repeat the unlock on later purchases.
        if (BuyPetCumulativeNumber_ == milestone.count) {
            const std::string id = GameConfig::getShareGameConfig()->fnGetValue(milestone.configKey);
            GameNativeBridge::getShareGameNativeBridge()->fnAchievementUnLock(id);
        }
    }
}

void GameUserData::fnPetNumberUpdate(ePET_NUMBER number) {
    if (number <= PetNumber_) {
        return;
    }
    PetNumber_ = number;
    store().setIntegerForKey(kKeyPetNumber, PetNumber_);
    store().flush();
    GameBase::getShareGameBase()->fnChangeBasicPet();
}

// Leaves the flush to its callers, which combine it with their own writes. fnLaterStart clears the
// flag again on a new day.
void GameUserData::fnTakeTodayFirstBuff() {
    if (!TodayFirstBuff_) {
        TodayFirstBuff_ = true;
        store().setBoolForKey(kKeyTodayFirstBuff, true);
    }
}

void GameUserData::fnBallonRewardCoin() {
    if (!TodayFirstBuff_) {
        fnTakeTodayFirstBuff();
        store().flush();
    }
}

void GameUserData::fnAutoCreateTimeDecrease() {
    fnTakeTodayFirstBuff();
    // Stores the end, not the length, so time with the game closed counts too: begun at 1000 the
    // end is 1120, and a start at 1050 restores 70 seconds. GameBase gets the running countdown
    // separately.
    storeTime(kKeyAutoCreateTimeDecease, saturating::add(now(), std::int64_t{kRandomBuffSeconds}));
    store().flush();
    GameBase::getShareGameBase()->setAutoCreateTimeDecease(static_cast<float>(kRandomBuffSeconds));
}

void GameUserData::fnRandomBoxPercentageUpgrade() {
    fnTakeTodayFirstBuff();
    storeTime(kKeyRandomBoxPercentageUpgrade, saturating::add(now(), std::int64_t{kRandomBuffSeconds}));
    store().flush();
    GameBase::getShareGameBase()->setGiftBoxPersentageUpgrade(static_cast<float>(kRandomBuffSeconds));
}

void GameUserData::fnEncyclopediaVIewSave(std::string seen) {
    store().setStringForKey(kKeyEncyclopediaVIew, seen);
    store().flush();
}

std::string GameUserData::fnEncyclopediaVIewLoad() const {
    return store().getStringForKey(kKeyEncyclopediaVIew);
}

int GameUserData::fnMaximumOpenPetIndex() const {
    return store().getIntegerForKey(kKeyMaximumPet);
}

void GameUserData::fnMergeSaveData(const std::string& save) {
    store().setStringForKey(kKeySaveData, save);
    const tagPETDATA* highest = GameData::getShareGameData()->fnMaximumOpenPetData();
    // The stored number is only raised, and it stays as it is when there is no open pet to
    // compare.
    if (highest && highest->number > store().getIntegerForKey(kKeyMaximumPet)) {
        store().setIntegerForKey(kKeyMaximumPet, highest->number);
    }
    store().flush();
    fnMergeTimeSave();
}

std::string GameUserData::fnMergeLoadData() const {
    return store().getStringForKey(kKeySaveData);
}

void GameUserData::fnMergeTimeSave() {
    storeTime(kKeySaveTime, now());
    store().flush();
}

std::int64_t GameUserData::fnLastMergeSaveTime() const {
    return storedTime(kKeySaveTime);
}

void GameUserData::fnResumeBuffTimeUpdate() {
    GameBase* root = GameBase::getShareGameBase();
    if (root->getPauseTime() == 0) {
        // No pause to measure from.
        return;
    }
    const std::int64_t shift = saturating::subtract(root->getPauseTime(), now());
    if (shift >= 1) {
        // The clock reads earlier than at the pause: how long the game was away is unknown, so the
        // buffs keep what they had.
        return;
    }
    const auto shifted = [shift](float timer) {
        // The shift is zero or negative here. A timer of 90.7 after 30 seconds away becomes 60.7
        // and is cut to 60; one of 20 would reach -10 and stops at 0. The stored end times need no
        // change, since they are absolute.
        return std::max(0.0f, std::trunc(timer + static_cast<float>(shift)));
    };
    root->setAutoCreateTimeDecease(shifted(root->getAutoCreateTimeDecease()));
    root->setGiftBoxPersentageUpgrade(shifted(root->getGiftBoxPersentageUpgrade()));
}
