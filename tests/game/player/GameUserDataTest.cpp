/*
 * Runs the player profile against a real settings store, a fixed clock and a recording host, and
 * checks what it loads at a start, what each change writes and how timed buffs and days are worked
 * out. A start is simulated by destroying the game's singletons, setting the clock and asking for
 * the profile again, which makes it load from the store that is still open. An observer copies
 * each durable flush into a map, so a test can compare the profile in memory, the open store and
 * what was really committed. Buff timers live in the root object, not in the profile, so tests
 * read them there after a start or a resume.
 */
#include "game/player/GameUserData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/EngineReset.h"
#include "engine/base/Clock.h"
#include "engine/host/JavaHost.h"
#include "engine/host/RecordingJavaHost.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/core/GameTeardown.h"
#include "game/platform/GameConfig.h"
#include "tests/support/TempFolder.h"

namespace {

// Local times in a zone nine hours ahead of UTC, so a local date differs from the UTC date in the
// evening and the morning.
constexpr const char* kZone = "KST-9";

// Takes the month from 1 and the full year, as people write them. timegm reads the fields as UTC,
// so nine hours are taken off: 20:00 on 5 January 2024 local time becomes 11:00 UTC, which is
// 1704452400.
std::int64_t local(int year, int month, int day, int hour, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return static_cast<std::int64_t>(timegm(&t)) - 9 * 3600;
}

const std::int64_t kFirstStart = local(2024, 1, 5, 20);

// Each test gets its own temporary folder and store file, while the store, clock, host and
// singletons behind them are process-wide and are reset in TearDown.
class GameUserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp_.path().empty());
        folder_ = temp_.path();
        path_ = folder_ + "/settings.sqlite";
        ASSERT_TRUE(store().open(path_));
        store().setFlushObserver(
            [this](qm::SettingsStore::FlushStage stage, const qm::SettingsStore::Changes& changes) {
                // Other flush stages are ignored, so a change enters the map only once it is
                // reported as durable.
                if (stage != qm::SettingsStore::FlushStage::Durable) {
                    return;
                }
                for (const auto& [key, value] : changes) {
                    if (value) {
                        committed_[key] = *value;
                    } else {
                        // A change without a value is a deleted key, so it has to leave the mirror
                        // too.
                        committed_.erase(key);
                    }
                }
            });
        qm::Clock::shared().setTimeZone(kZone);
        qm::Clock::shared().setFixedTime(kFirstStart);
        qm::FileUtils::shared().setAssetRoot(QM_ASSET_DIR);
        qm::Application::shared().setVersion("1.2.3");
        auto host = std::make_unique<qm::RecordingJavaHost>();
        // The installed host owns the object; this plain pointer is kept so that tests can read
        // its records, and it must not be used after the host is replaced or reset.
        host_ = host.get();
        qm::JavaHost::install(std::move(host));
    }

    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }

    // A start of the game at the given time on the same store.
    GameUserData* startAt(std::int64_t time) {
        // Without this the existing profile would be returned, and nothing would be read from the
        // store at the new time.
        destroyGameSingletons();
        qm::Clock::shared().setFixedTime(time);
        return GameUserData::getShareGameUserData();
    }

    // Gives each case of a table a file of its own, so no key of the case before can leak in. The
    // caller passes the case's index as n. The profile must go first because it belongs to the old
    // store, and the mirror is emptied because it describes the old file.
    void useFreshStore(std::ptrdiff_t n) {
        destroyGameSingletons();
        path_ = folder_ + "/settings-" + std::to_string(n) + ".sqlite";
        ASSERT_TRUE(store().open(path_));
        committed_.clear();
    }

    // What the committed flushes hold so far, in a store of its own: only what was flushed. (The
    // open store owns its file, so no second connection can look at it.)
    std::unique_ptr<qm::SettingsStore> durable() const {
        // The copy holds the values committed up to this call and does not follow later flushes,
        // so a test asks again after each change it wants to check. Values keep their type: a
        // bool, an int or otherwise a string.
        auto other = std::make_unique<qm::SettingsStore>();
        for (const auto& [key, value] : committed_) {
            if (const auto* b = std::get_if<bool>(&value)) {
                other->setBoolForKey(key, *b);
            } else if (const auto* i = std::get_if<int>(&value)) {
                other->setIntegerForKey(key, *i);
            } else {
                other->setStringForKey(key, std::get<std::string>(value));
            }
        }
        return other;
    }

    static qm::SettingsStore& store() { return qm::SettingsStore::shared(); }
    static GameBase* root() { return GameBase::getShareGameBase(); }

    qm::test::TempFolder temp_;
    std::string folder_;
    std::string path_;
    std::map<std::string, qm::SettingsStore::Value> committed_;
    qm::RecordingJavaHost* host_ = nullptr;
};

TEST_F(GameUserDataTest, FirstStartWritesAFreshProfile) {
    GameUserData* profile = startAt(kFirstStart);
    EXPECT_EQ(profile->getCash(), "600");
    EXPECT_EQ(profile->getEXP(), "0");
    EXPECT_EQ(profile->getOpenTileNumber(), 0);
    EXPECT_EQ(profile->getPetNumber(), PET_NUMBER_BASIC);
    EXPECT_TRUE(profile->getAttence());
    // The count is already 1 in memory, although the first start does not store it, as the missing
    // keys below show.
    EXPECT_EQ(profile->getAttenceCount(), 1);
    EXPECT_FALSE(profile->getTodayFirstBuff());
    EXPECT_TRUE(profile->getSound());
    EXPECT_TRUE(profile->getBGM());
    EXPECT_TRUE(profile->getNotice());
    EXPECT_FALSE(profile->getGoogleLogin());
    EXPECT_EQ(profile->getBuffKindAutoMerge(), BUFF_AUTO_MERGE);
    EXPECT_EQ(profile->getBuffKindCoinDouble(), BUFF_DOUBLE_COIN);
    // The balloon stays off until the HUD starts it.
    EXPECT_FLOAT_EQ(root()->getRandomBuffBallonViewTime(), -1.0f);

    const auto saved = durable();
    EXPECT_TRUE(saved->getBoolForKey("UserFirstSetting"));
    // The time is kept as decimal text and still reads back as an int here, because 1704452400
    // fits into 32 bits.
    EXPECT_EQ(saved->getIntegerForKey("LastLoginTimestamp"), static_cast<int>(kFirstStart));
    EXPECT_EQ(saved->getStringForKey("Cash"), "600");
    EXPECT_EQ(saved->getStringForKey("EXP"), "0");
    EXPECT_EQ(saved->getStringForKey("version"), "1.2.3");
    EXPECT_EQ(saved->getIntegerForKey("PetNumber"), 1);
    // These are checked for presence because their fresh values, such as false or 0, could not be
    // told from the default of a missing key.
    for (const char* key : {"BGM", "Sound", "Notice", "Google", "OpenTileNumber", "BuyPetCumulativeNumber"}) {
        EXPECT_TRUE(saved->hasKey(key)) << key;
    }
    EXPECT_TRUE(saved->getBoolForKey("Sound"));
    EXPECT_FALSE(saved->getBoolForKey("Google"));
    // A start alone does not count the day: the day keys appear when fnAttendanceDayUpdate runs,
    // and the buff flag when a buff is taken.
    for (const char* key : {"AttenceCount", "TodayFirstBuff", "LastLoginDay", "LastLoginDate"}) {
        EXPECT_FALSE(saved->hasKey(key)) << key;
    }
}

// newDay is the outcome expected of the start at the time next, after a first start at kFirstStart
// whose day was counted.
struct DayCase {
    const char* name;
    std::int64_t next;
    bool newDay;
};

// Each case: a first start on 5 January at 20:00 that counts its day (as the daily missions do),
// a balloon buff taken that day, then the next start.
TEST_F(GameUserDataTest, NewDayFollowsTheLocalCalendarDate) {
    // Each case rules out a simpler comparison. At 08:00 on 6 January local time it is still 5
    // January in UTC; 5 February has the same day of the month; and a clock set back gives a
    // different but earlier date, which must not count as new.
    const DayCase cases[] = {
        {"same evening", local(2024, 1, 5, 23, 59), false},
        {"next morning, same UTC date", local(2024, 1, 6, 8), true},
        {"next month, same day", local(2024, 2, 5, 20), true},
        {"next year, same date", local(2025, 1, 5, 21), true},
        {"clock set back to the day before", local(2024, 1, 4, 12), false},
        {"clock ten years ahead", local(2034, 1, 5, 20), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFreshStore(&c - cases);
        // This stores the date that the next start is compared with; without it the profile would
        // have no last day to go by.
        startAt(kFirstStart)->fnAttendanceDayUpdate();
        GameUserData::getShareGameUserData()->fnBallonRewardCoin();

        GameUserData* profile = startAt(c.next);
        EXPECT_EQ(profile->getAttence(), c.newDay);
        // "AttenceCount" was never written on the first start, so the first new day stores 1.
        EXPECT_EQ(profile->getAttenceCount(), c.newDay ? 1 : 0);
        // The flag set by the balloon lasts for the day: a start on the same or an earlier date
        // keeps it, and a new day clears it both in memory and in the store.
        EXPECT_EQ(profile->getTodayFirstBuff(), !c.newDay);
        const auto saved = durable();
        EXPECT_EQ(saved->getIntegerForKey("AttenceCount"), c.newDay ? 1 : 0);
        EXPECT_EQ(saved->getBoolForKey("TodayFirstBuff"), !c.newDay);
        EXPECT_EQ(saved->getIntegerForKey("LastLoginTimestamp"), static_cast<int>(c.next));
    }
}

TEST_F(GameUserDataTest, ProfilesWithoutTheFullDateCompareTheDayOfTheMonth) {
    startAt(kFirstStart);
    // Only the day of the month is planted and LastLoginDate stays absent, which is the state
    // under test. A start on 5 February then looks like the same day although a month has passed,
    // while 6 February is new.
    store().setIntegerForKey("LastLoginDay", 5);
    store().flush();
    EXPECT_FALSE(startAt(local(2024, 2, 5, 20))->getAttence());
    EXPECT_TRUE(startAt(local(2024, 2, 6, 20))->getAttence());

    // Counting the day writes both keys, and from then on the full date decides.
    GameUserData::getShareGameUserData()->fnAttendanceDayUpdate();
    const auto saved = durable();
    EXPECT_EQ(saved->getIntegerForKey("LastLoginDay"), 6);
    // The full date is year, month and day in one number, 2024 * 10000 + 2 * 100 + 6 = 20240206,
    // so later dates are always larger numbers.
    EXPECT_EQ(saved->getIntegerForKey("LastLoginDate"), 20240206);
    // 6 March has the same day of the month as the stored 6, so only the full date can make this a
    // new day.
    EXPECT_TRUE(startAt(local(2024, 3, 6, 20))->getAttence());
}

TEST_F(GameUserDataTest, AttendanceCountsEveryNewDay) {
    std::int64_t day = kFirstStart;
    startAt(day)->fnAttendanceDayUpdate();
    // The first day's count is never stored, so the day after it gives 1 again and the two days
    // after that give 2 and 3.
    for (int expected = 1; expected <= 3; ++expected) {
        day += 24 * 3600;
        GameUserData* profile = startAt(day);
        EXPECT_EQ(profile->getAttenceCount(), expected);
        profile->fnAttendanceDayUpdate();
        // A second start a minute later falls on the date just counted and must not count it
        // twice.
        EXPECT_FALSE(startAt(day + 60)->getAttence());
    }
}

// store plants the end times; the three numbers are the seconds expected on the root's timers
// after the next start.
struct BuffCase {
    const char* name;
    std::function<void()> store;
    float fastArrival;
    float betterBox;
    float ballon;
};

TEST_F(GameUserDataTest, BuffTimersAreRestoredFromTheirEndTimes) {
    // The end times are set relative to the second start, an hour after the first, so the seconds
    // in a case are exactly what should be left.
    const std::int64_t later = kFirstStart + 3600;
    auto endsIn = [later](const char* key, int seconds) {
        qm::SettingsStore::shared().setIntegerForKey(key, static_cast<int>(later + seconds));
    };
    auto endsAt = [](const char* key, const char* text) {
        qm::SettingsStore::shared().setStringForKey(key, text);
    };
    // The expected balloon time is 10 s more than the better-box buff if that one runs, otherwise
    // 10 s more than faster arrivals, and 60 s with neither. So 50 s and 30 s together give 40,
    // not 60, and a full 120 s gives 130.
    const BuffCase cases[] = {
        {"none", [] {}, 0, 0, 60},
        {"faster arrivals 50 s", [&] { endsIn("AutoCreateTimeDecease", 50); }, 50, 0, 60},
        {"both, 50 s and 30 s",
         [&] {
             endsIn("AutoCreateTimeDecease", 50);
             endsIn("RandomBoxPercentageUpgrade", 30);
         },
         50, 30, 40},
        {"better boxes 30 s", [&] { endsIn("RandomBoxPercentageUpgrade", 30); }, 0, 30, 40},
        {"both ended",
         [&] {
             endsIn("AutoCreateTimeDecease", 0);
             endsIn("RandomBoxPercentageUpgrade", -100);
         },
         0, 0, 60},
        // No buff runs longer than the 120 s it is given for, whatever the store says.
        {"exactly its length", [&] { endsIn("AutoCreateTimeDecease", 120); }, 120, 0, 130},
        {"one second more than its length", [&] { endsIn("AutoCreateTimeDecease", 121); }, 120, 0, 130},
        {"ends in the year 2100",
         [&] {
             // This is a valid time that lies decades ahead, so it is cut down to 120 s instead of
             // being refused like the garbage below.
             endsAt("AutoCreateTimeDecease", "4102444800");
             endsAt("RandomBoxPercentageUpgrade", "4102444800");
         },
         120, 120, 130},
        {"garbage end times",
         [&] {
             endsAt("AutoCreateTimeDecease", "soon");
             // This number has more digits than 64 bits can hold. It counts as unreadable, so the
             // buff is off rather than cut down to its full length.
             endsAt("RandomBoxPercentageUpgrade", "99999999999999999999999");
         },
         0, 0, 60},
        // The ends of what a time can hold: the time left neither overflows nor wraps.
        {"ended at the earliest time there is",
         [&] {
             endsAt("AutoCreateTimeDecease", "-9223372036854775808");
             endsAt("RandomBoxPercentageUpgrade", "-9223372036854775807");
         },
         0, 0, 60},
        {"ends at the latest time there is",
         [&] {
             endsAt("AutoCreateTimeDecease", "9223372036854775807");
             endsAt("RandomBoxPercentageUpgrade", "9223372036854775807");
         },
         120, 120, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFreshStore(&c - cases);
        // The first start writes the fresh profile, so that the second one loads an existing
        // profile with the planted end times.
        startAt(kFirstStart);
        c.store();
        store().flush();
        startAt(later);
        EXPECT_FLOAT_EQ(root()->getAutoCreateTimeDecease(), c.fastArrival);
        EXPECT_FLOAT_EQ(root()->getGiftBoxPersentageUpgrade(), c.betterBox);
        EXPECT_FLOAT_EQ(root()->getRandomBuffBallonViewTime(), c.ballon);
    }
}

TEST_F(GameUserDataTest, RandomBuffsStoreTheirEndAndStartTheRootTimer) {
    GameUserData* profile = startAt(kFirstStart);
    profile->fnAutoCreateTimeDecrease();
    EXPECT_TRUE(profile->getTodayFirstBuff());
    EXPECT_FLOAT_EQ(root()->getAutoCreateTimeDecease(), 120);
    // The second buff starts 20 s after the first, so the stored ends differ: 120 s and 20 + 120 =
    // 140 s after the start.
    qm::Clock::shared().advance(20);
    profile->fnRandomBoxPercentageUpgrade();
    EXPECT_FLOAT_EQ(root()->getGiftBoxPersentageUpgrade(), 120);
    {
        const auto saved = durable();
        EXPECT_TRUE(saved->getBoolForKey("TodayFirstBuff"));
        EXPECT_EQ(saved->getIntegerForKey("AutoCreateTimeDecease"), static_cast<int>(kFirstStart + 120));
        EXPECT_EQ(saved->getIntegerForKey("RandomBoxPercentageUpgrade"), static_cast<int>(kFirstStart + 140));
    }

    // Restarting 50 s after the first buff began picks both up where they stand.
    startAt(kFirstStart + 50);
    // What is left is the stored end minus the time of the start: 120 - 50 = 70 and 140 - 50 = 90.
    // The balloon follows the better-box buff with 90 + 10 = 100.
    EXPECT_FLOAT_EQ(root()->getAutoCreateTimeDecease(), 70);
    EXPECT_FLOAT_EQ(root()->getGiftBoxPersentageUpgrade(), 90);
    EXPECT_FLOAT_EQ(root()->getRandomBuffBallonViewTime(), 100);
}

struct ResumeCase {
    const char* name;
    std::int64_t pausedFor;  // negative: the clock reads earlier than at the pause
    float fastBefore;
    float boxBefore;
    float fastAfter;
    float boxAfter;
    // When false, the pause time is set to 0, which the resume takes as no pause at all.
    bool pauseRecorded = true;
};

TEST_F(GameUserDataTest, ResumeShiftsBuffTimersByTheTimeAway) {
    constexpr std::int64_t kFiveYears = 5 * 365 * 86400;
    // Time left is cut to whole seconds and never falls below zero: 50.5 less 8 gives 42, and 50.5
    // with no time away still becomes 50. After 80 s away, a buff with 50 s left has ended and one
    // with 100 s keeps 20.
    const ResumeCase cases[] = {
        {"8 s away", 8, 50.5f, 30.0f, 42, 22},
        {"same second", 0, 50.5f, 0.0f, 50, 0},
        {"80 s away", 80, 50.0f, 100.0f, 0, 20},
        {"years away", kFiveYears, 50.0f, 100.0f, 0, 0},
        // How long the game was away is unknown: the buffs keep what they had.
        {"clock one second back", -1, 50.0f, 30.0f, 50, 30},
        {"clock set back by years", -kFiveYears, 50.0f, 30.0f, 50, 30},
        {"no pause before the return", 80, 50.0f, 30.0f, 50, 30, false},
    };
    GameUserData* profile = startAt(kFirstStart);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root()->setPauseTime(c.pauseRecorded ? kFirstStart : 0);
        qm::Clock::shared().setFixedTime(kFirstStart + c.pausedFor);
        root()->setAutoCreateTimeDecease(c.fastBefore);
        root()->setGiftBoxPersentageUpgrade(c.boxBefore);
        // A resume must leave the balloon alone, so any value unlike those of the buffs will do;
        // it is checked to be unchanged below.
        root()->setRandomBuffBallonViewTime(33);
        profile->fnResumeBuffTimeUpdate();
        EXPECT_FLOAT_EQ(root()->getAutoCreateTimeDecease(), c.fastAfter);
        EXPECT_FLOAT_EQ(root()->getGiftBoxPersentageUpgrade(), c.boxAfter);
        EXPECT_FLOAT_EQ(root()->getRandomBuffBallonViewTime(), 33);
    }
}

// A pause time at either end of what a time can hold: the time away saturates instead of
// overflowing, so a return from the earliest pause has the buffs run out and one from the latest
// keeps them, as a clock set back does.
TEST_F(GameUserDataTest, ResumeFromAPauseAtEitherEndOfTimeNeverOverflows) {
    GameUserData* profile = startAt(kFirstStart);
    for (const std::int64_t pause :
         {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(pause);
        root()->setPauseTime(pause);
        root()->setAutoCreateTimeDecease(50.0f);
        root()->setGiftBoxPersentageUpgrade(30.0f);
        profile->fnResumeBuffTimeUpdate();
        // Of the two pause times only the earliest is negative, so the sign selects the
        // expectation: both buffs end for it, and both keep their 50 s and 30 s for the latest.
        const float expected = pause < 0 ? 0.0f : 50.0f;
        EXPECT_FLOAT_EQ(root()->getAutoCreateTimeDecease(), expected);
        EXPECT_FLOAT_EQ(root()->getGiftBoxPersentageUpgrade(), pause < 0 ? 0.0f : 30.0f);
    }
}

// Every time the profile keeps is 64-bit decimal text, so a clock past 2038 neither wraps nor
// saturates; ints of older profiles read back as they were.
TEST_F(GameUserDataTest, TimesAreKeptAsDecimalTextBeyondThe32BitRange) {
    // The value is larger than 2147483647, the most a 32-bit int can hold, so storing it as an int
    // would show up as a different number.
    const std::int64_t year2100 = 4102444800;
    GameUserData* profile = startAt(year2100);
    profile->fnMergeTimeSave();
    profile->fnAutoCreateTimeDecrease();
    const auto saved = durable();
    EXPECT_EQ(saved->getStringForKey("SaveTime"), "4102444800");
    EXPECT_EQ(saved->getStringForKey("LastLoginTimestamp"), "4102444800");
    // The end is the start plus the buff's 120 s: 4102444800 + 120.
    EXPECT_EQ(saved->getStringForKey("AutoCreateTimeDecease"), "4102444920");
    EXPECT_EQ(profile->fnLastMergeSaveTime(), year2100);

    // Older profiles hold an int under this key, so the same read has to take both kinds.
    store().setIntegerForKey("SaveTime", 1709631000);
    EXPECT_EQ(profile->fnLastMergeSaveTime(), 1709631000);
    // A time is read whole or not at all: "12abc" gives 0 and not 12, and a number too large for
    // 64 bits gives 0 instead of the largest time.
    for (const char* garbage : {"", "later", "12abc", "99999999999999999999999"}) {
        store().setStringForKey("SaveTime", garbage);
        EXPECT_EQ(profile->fnLastMergeSaveTime(), 0) << garbage;
    }
}

// check runs twice for each step, first on the durable copy right after run and again on the
// reopened store once every step has run.
struct FlushStep {
    const char* name;
    std::function<void(GameUserData&)> run;
    std::function<void(qm::SettingsStore&)> check;
};

// Each operation's key must be durable as soon as the operation returns, and survive a reopen.
TEST_F(GameUserDataTest, EveryProfileChangeIsFlushedAtOnce) {
    // Because all checks are repeated at the end, no step may undo what an earlier one stored; the
    // cash, for instance, has to stay at 600 - 150 = 450. The switches are read with a default of
    // true, so a key that was never written fails the check instead of passing as off.
    const FlushStep steps[] = {
        {"sound", [](GameUserData& p) { p.fnSetSoundOnOff(false); },
         [](qm::SettingsStore& s) { EXPECT_FALSE(s.getBoolForKey("Sound", true)); }},
        {"music", [](GameUserData& p) { p.fnSetBGMOnOff(false); },
         [](qm::SettingsStore& s) { EXPECT_FALSE(s.getBoolForKey("BGM", true)); }},
        {"notice", [](GameUserData& p) { p.fnSetNoticeOnOff(false); },
         [](qm::SettingsStore& s) { EXPECT_FALSE(s.getBoolForKey("Notice", true)); }},
        {"day", [](GameUserData& p) { p.fnAttendanceDayUpdate(); },
         [](qm::SettingsStore& s) {
             // The clock stands at kFirstStart, 5 January 2024 local time, throughout the steps.
             EXPECT_EQ(s.getIntegerForKey("LastLoginDay"), 5);
             EXPECT_EQ(s.getIntegerForKey("LastLoginDate"), 20240105);
         }},
        {"tile", [](GameUserData& p) { p.fnOpenTileNumberUpdate(); },
         [](qm::SettingsStore& s) { EXPECT_EQ(s.getIntegerForKey("OpenTileNumber"), 1); }},
        {"exp", [](GameUserData& p) { p.fnUpgradeEXP("25"); },
         [](qm::SettingsStore& s) { EXPECT_EQ(s.getStringForKey("EXP"), "25"); }},
        {"cash", [](GameUserData& p) { p.fnUpdateCash("150", false, CashFlow::Purchase); },
         [](qm::SettingsStore& s) { EXPECT_EQ(s.getStringForKey("Cash"), "450"); }},
        {"purchases", [](GameUserData& p) { p.fnPetNumberOfPurchasesSave(static_cast<ePET_NUMBER>(7), 3); },
         [](qm::SettingsStore& s) { EXPECT_EQ(s.getIntegerForKey("pet007"), 3); }},
        {"acquired", [](GameUserData& p) { p.fnBuyPetCumulativeNumber(); },
         [](qm::SettingsStore& s) { EXPECT_EQ(s.getIntegerForKey("BuyPetCumulativeNumber"), 1); }},
        {"basic pet", [](GameUserData& p) { p.fnPetNumberUpdate(static_cast<ePET_NUMBER>(2)); },
         [](qm::SettingsStore& s) { EXPECT_EQ(s.getIntegerForKey("PetNumber"), 2); }},
        {"balloon coins", [](GameUserData& p) { p.fnBallonRewardCoin(); },
         [](qm::SettingsStore& s) { EXPECT_TRUE(s.getBoolForKey("TodayFirstBuff")); }},
        {"faster arrivals", [](GameUserData& p) { p.fnAutoCreateTimeDecrease(); },
         [](qm::SettingsStore& s) {
             EXPECT_EQ(s.getIntegerForKey("AutoCreateTimeDecease"), static_cast<int>(kFirstStart + 120));
         }},
        {"better boxes", [](GameUserData& p) { p.fnRandomBoxPercentageUpgrade(); },
         [](qm::SettingsStore& s) {
             EXPECT_EQ(s.getIntegerForKey("RandomBoxPercentageUpgrade"), static_cast<int>(kFirstStart + 120));
         }},
        {"encyclopedia", [](GameUserData& p) { p.fnEncyclopediaVIewSave("1#2#3"); },
         [](qm::SettingsStore& s) { EXPECT_EQ(s.getStringForKey("EncyclopediaVIew"), "1#2#3"); }},
    };
    GameUserData* profile = startAt(kFirstStart);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.run(*profile);
        // The copy is taken after each step, so a change that only waits in the open store for a
        // later flush is caught at the step that made it.
        step.check(*durable());
    }

    // Closing and opening the file again makes the second round of checks read what was really
    // saved rather than values still in memory.
    destroyGameSingletons();
    store().close();
    ASSERT_TRUE(store().open(path_));
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.check(store());
    }
    // Last, a new profile has to load the same values through its own getters. The start is a
    // minute later on the day already counted, so the first-buff flag is still set.
    profile = startAt(kFirstStart + 60);
    EXPECT_FALSE(profile->getSound());
    EXPECT_FALSE(profile->getBGM());
    EXPECT_FALSE(profile->getNotice());
    EXPECT_EQ(profile->getOpenTileNumber(), 1);
    EXPECT_EQ(profile->getEXP(), "25");
    EXPECT_EQ(profile->getCash(), "450");
    EXPECT_EQ(profile->getPetNumber(), 2);
    EXPECT_TRUE(profile->getTodayFirstBuff());
    EXPECT_EQ(profile->fnGetPetNumberOfPurchases(static_cast<ePET_NUMBER>(7)), 3);
    EXPECT_EQ(profile->fnEncyclopediaVIewLoad(), "1#2#3");
}

TEST_F(GameUserDataTest, CashStringShortensWithSuffixes) {
    struct Case {
        std::string amount;
        const char* shown;
    };
    // The integer part keeps at most three digits up to the last suffix, and the one decimal is
    // cut off, not rounded: 1999 shows as 1.9K and 999999 as 999.9K, never as 1000.0K. Each suffix
    // stands for three more digits, so 25 followed by 15 zeros is past four steps after K and M
    // and shows as 25.0Qa. Amounts are decimal text and may be far longer than any integer type
    // holds; empty text counts as 0.
    const Case cases[] = {
        {"0", "0"},
        {"", "0"},
        {"7", "7"},
        {"999", "999"},
        {"1000", "1.0K"},
        {"1050", "1.0K"},
        {"1500", "1.5K"},
        {"1999", "1.9K"},
        {"2500", "2.5K"},
        {"100000", "100.0K"},
        {"999999", "999.9K"},
        {"1" + std::string(6, '0'), "1.0M"},
        {"123456789", "123.4M"},
        {"4" + std::string(9, '0'), "4.0B"},
        {"25" + std::string(15, '0'), "25.0Qa"},
        {"31" + std::string(45, '0'), "31.0Qid"},
        {std::string(60, '9'), "999.9Nod"},
        // Past the last suffix the integer part grows.
        {"1" + std::string(60, '0'), "1000.0Nod"},
        {"12345" + std::string(60, '0'), "12345000.0Nod"},
    };
    GameUserData* profile = startAt(kFirstStart);
    for (const auto& c : cases) {
        EXPECT_EQ(profile->fnGetCashString(c.amount), c.shown) << c.amount;
    }
}

TEST_F(GameUserDataTest, SpendingNeverTakesMoreThanTheCoins) {
    struct Case {
        const char* amount;
        bool add;
        const char* cash;
    };
    // A spend larger than the balance is refused as a whole: 601 out of 600 leaves 600, not 0.
    // Adding 21 nines to 600 gives 1000000000000000000599, which is beyond 64 bits, so the sum has
    // to be made on the decimal text.
    const Case cases[] = {
        {"600", false, "0"},
        {"601", false, "600"},
        {"0", true, "600"},
        {"0", false, "600"},
        {"999999999999999999999", true, "1000000000000000000599"},
        {"599", false, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.add ? "add " : "spend ") + c.amount);
        GameUserData* profile = GameUserData::getShareGameUserData();
        // The same profile serves all cases, so each one starts again from 600 coins.
        profile->setCash("600");
        profile->fnUpdateCash(c.amount, c.add, c.add ? CashFlow::Reward : CashFlow::Purchase);
        EXPECT_EQ(profile->getCash(), c.cash);
        // The first case leaves 0 in the store, so the refused spend after it also shows that the
        // stored amount ends up at 600 and not at the old value.
        EXPECT_EQ(durable()->getStringForKey("Cash"), c.cash);
    }
}

TEST_F(GameUserDataTest, BasicPetOnlyRises) {
    GameUserData* profile = startAt(kFirstStart);
    profile->fnPetNumberUpdate(static_cast<ePET_NUMBER>(4));
    EXPECT_EQ(profile->getPetNumber(), 4);
    // An equal number, a lower one and zero are all ignored, and the stored value must stay at 4
    // as well.
    for (const int lower : {4, 3, 0}) {
        profile->fnPetNumberUpdate(static_cast<ePET_NUMBER>(lower));
        EXPECT_EQ(profile->getPetNumber(), 4) << lower;
        EXPECT_EQ(durable()->getIntegerForKey("PetNumber"), 4) << lower;
    }
}

TEST_F(GameUserDataTest, PurchasesAreKeptPerPetExceptTheSpecialRows) {
    GameUserData* profile = startAt(kFirstStart);
    // The key is "pet" and the number padded to three digits, so pet 12 is kept under "pet012".
    profile->fnPetNumberOfPurchasesSave(static_cast<ePET_NUMBER>(12), 5);
    profile->fnPetNumberOfPurchasesSave(PET_NUMBER_INERT, 9);
    profile->fnPetNumberOfPurchasesSave(PET_NUMBER_SPECIAL_BOX, 9);
    EXPECT_EQ(durable()->getIntegerForKey("pet012"), 5);
    EXPECT_FALSE(durable()->hasKey("pet000"));
    EXPECT_FALSE(durable()->hasKey("pet999"));
    // Values are planted under the keys of the two special rows to show that loading skips them
    // too: the counts stay 0 even though the store has something to offer.
    store().setIntegerForKey("pet000", 4);
    store().setIntegerForKey("pet999", 4);
    EXPECT_EQ(profile->fnGetPetNumberOfPurchases(static_cast<ePET_NUMBER>(12)), 5);
    EXPECT_EQ(profile->fnGetPetNumberOfPurchases(PET_NUMBER_INERT), 0);
    EXPECT_EQ(profile->fnGetPetNumberOfPurchases(PET_NUMBER_SPECIAL_BOX), 0);
}

TEST_F(GameUserDataTest, AcquisitionMilestonesUnlockTheirAchievements) {
    startAt(kFirstStart);
    // Starting one short of the first milestone makes the first acquisition in the loop number
    // 100.
    store().setIntegerForKey("BuyPetCumulativeNumber", 99);
    store().flush();
    // The restart makes the profile load the planted 99, and clearing the records afterwards drops
    // whatever the start itself reported.
    GameUserData* profile = startAt(kFirstStart + 60);
    host_->clearRecords();

    std::vector<std::pair<int, std::string>> unlocked;
    // The loop goes one past 1000, so an unlock that repeats after the last milestone would be
    // noticed.
    for (int count = 100; count <= 1001; ++count) {
        const std::size_t before = host_->callsTo("fnAchievementUnlock").size();
        profile->fnBuyPetCumulativeNumber();
        const auto calls = host_->callsTo("fnAchievementUnlock");
        // One acquisition may unlock at most one achievement; otherwise reading just the last call
        // below would miss some.
        ASSERT_LE(calls.size(), before + 1) << count;
        if (calls.size() > before) {
            unlocked.emplace_back(count, std::get<std::string>(calls.back().args.at(0)));
        }
    }
    GameConfig* config = GameConfig::getShareGameConfig();
    const std::vector<std::pair<int, std::string>> expected = {
        {100, config->fnGetValue("PlayGamesAchievementPets100")},
        {200, config->fnGetValue("PlayGamesAchievementPets200")},
        {500, config->fnGetValue("PlayGamesAchievementPets500")},
        {1000, config->fnGetValue("PlayGamesAchievementPets1000")},
    };
    for (const auto& [count, id] : expected) {
        // A missing setting would give an empty id on both sides, and the comparison below would
        // still succeed, so the ids are checked first.
        EXPECT_FALSE(id.empty()) << count;
    }
    EXPECT_EQ(unlocked, expected);
    EXPECT_EQ(durable()->getIntegerForKey("BuyPetCumulativeNumber"), 1001);
}

TEST_F(GameUserDataTest, OpeningATileClearsTheFullBoardAndReportsTheCount) {
    GameUserData* profile = startAt(kFirstStart);
    // Simulates a full board: a newly opened tile gives room again, so the flag has to be cleared.
    root()->setFullSlotCheck(true);
    host_->clearRecords();
    profile->fnOpenTileNumberUpdate();
    profile->fnOpenTileNumberUpdate();
    EXPECT_FALSE(root()->getFullSlotCheck());
    EXPECT_EQ(profile->getOpenTileNumber(), 2);
    const auto events = host_->callsTo("fnFirebaseLogJNI");
    ASSERT_EQ(events.size(), 2u);
    // The event of the second opening carries the new total, 2, as text; the four unused arguments
    // are filled with "Empty".
    const std::vector<qm::JavaArg> expected = {
        std::string("Field"), std::string("field"), std::string("2"),    std::string("Empty"),
        std::string("Empty"), std::string("Empty"), std::string("Empty")};
    EXPECT_EQ(events.back().args, expected);
}

TEST_F(GameUserDataTest, ExperienceAddsUp) {
    GameUserData* profile = startAt(kFirstStart);
    profile->fnUpgradeEXP("40");
    // 40 plus 20 nines is 100000000000000000039, more than 64 bits can hold, so experience is
    // added as decimal text like the coins.
    profile->fnUpgradeEXP("99999999999999999999");
    EXPECT_EQ(profile->getEXP(), "100000000000000000039");
    EXPECT_EQ(durable()->getStringForKey("EXP"), "100000000000000000039");
}

TEST_F(GameUserDataTest, DamagedStoreValuesGiveASaneProfile) {
    startAt(kFirstStart);
    // None of the stored days can be read any more, so the next start counts as a new day. The
    // unreadable count is taken as 0 and becomes 1.
    store().setStringForKey("LastLoginTimestamp", "yesterday");
    store().setStringForKey("LastLoginDate", "soon");
    store().setStringForKey("AttenceCount", "many");
    store().setStringForKey("PetNumber", "cat");
    // Amounts are more lenient than times: the leading digits are kept and leading zeros dropped,
    // which gives 120.
    store().setStringForKey("Cash", "00120coins");
    store().deleteValueForKey("EXP");
    // The count is already the largest an int can hold, which prepares the last check of this
    // test.
    store().setIntegerForKey("OpenTileNumber", std::numeric_limits<int>::max());
    store().setStringForKey("AutoCreateTimeDecease", "later");
    store().flush();

    GameUserData* profile = startAt(kFirstStart + 60);
    EXPECT_TRUE(profile->getAttence());
    EXPECT_EQ(profile->getAttenceCount(), 1);
    EXPECT_EQ(profile->getPetNumber(), PET_NUMBER_BASIC);
    EXPECT_EQ(profile->getCash(), "120");
    EXPECT_EQ(profile->getEXP(), "0");
    // The unreadable end time leaves no buff running, so the balloon gets its plain 60 s.
    EXPECT_FLOAT_EQ(root()->getRandomBuffBallonViewTime(), 60);

    // A missing amount counts as nothing: the first credit is kept.
    store().deleteValueForKey("Cash");
    store().flush();
    // The profile has to be loaded again, since the running one still holds 120 coins in memory.
    profile = startAt(kFirstStart + 120);
    EXPECT_EQ(profile->getCash(), "0");
    profile->fnUpdateCash("100", true, CashFlow::Reward);
    EXPECT_EQ(profile->getCash(), "100");
    profile->fnUpgradeEXP("7");
    EXPECT_EQ(profile->getEXP(), "7");

    // One more tile would overflow the int, so the count stays where it is.
    profile->fnOpenTileNumberUpdate();
    EXPECT_EQ(profile->getOpenTileNumber(), std::numeric_limits<int>::max());
}

}  // namespace
