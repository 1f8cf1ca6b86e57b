// The local notifications the game asks the host for: the daily reminders at noon, their
// cancelling, and the one-hour-later reminder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/host/RecordingJavaHost.h"
#include "game/core/GameBase.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlatformSkips.h"

namespace {

using qm::test::GameHarness;
using qm::test::HarnessOptions;

// Frames stepped after the launch before the host calls are read: the boot must have sent its
// cancels and requests by then, or the counts below come out short.
constexpr int kNotificationBootFrames = 4;
// JNI descriptors: one Ljava/lang/String; for each argument and V for no result. The host resolves
// a Java method by name and descriptor, so both must match.
constexpr const char* kFourStrings =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Throws when the argument is missing (at) or isn't a string (std::get), so a call of the wrong
// shape fails the test instead of being compared.
std::string textArg(const qm::JavaCall& call, std::size_t index) {
    return std::get<std::string>(call.args.at(index));
}

// Takes the first argument of each call. That is the id in the cancel calls; the daily requests
// carry their id at index 2 and the title at index 0, so for them only the count of the result is
// of use.
std::vector<std::string> ids(const std::vector<qm::JavaCall>& calls) {
    std::vector<std::string> out;
    for (const qm::JavaCall& call : calls) {
        out.push_back(textArg(call, 0));
    }
    return out;
}

// Expected texts are looked up in the game's own language table, so the tests check which row is
// used and not its wording.
std::string text(int index) {
    return GameData::getShareGameData()->fnFindLanguageByIndex(index);
}

// Every daily id of this version and of older ones: "0", "1" to "28" and "101" to "128".
std::vector<std::string> dailyIds() {
    // The order counts, since the tests compare the whole list: "0", then 1 to 28, then 101 to
    // 128, which makes 57 ids.
    std::vector<std::string> out{"0"};
    for (int block : {0, 100}) {
        for (int id = 1; id <= 28; ++id) {
            out.push_back(std::to_string(block + id));
        }
    }
    return out;
}

// A player returning with the notice setting as given.
HarnessOptions withNotice(bool on) {
    HarnessOptions options;
    // The lambda captures the setting by value because it runs later, when this function's
    // parameter is gone.
    options.presetStore = [on](qm::SettingsStore& store) {
        store.setBoolForKey("UserFirstSetting", true);
        store.setBoolForKey("Notice", on);
        store.setIntegerForKey("Tutorial", 10000);
    };
    return options;
}

// A start time and the reminders expected from it. Times are in seconds since 1970 UTC and zones
// are POSIX TZ strings. firstDay is 0 for a start before local noon and 1 from noon on, as today's
// noon is then no longer ahead.
struct NoonCase {
    const char* name;
    const char* zone;
    std::int64_t start;
    int firstDay;
    // When the reminder of firstDay fires.
    std::int64_t firstNoon;
    // From this day on the zone is an hour ahead (daylight saving begins); -1 for none.
    int springForwardDay = -1;
};

class DailyReminderTest : public ::testing::TestWithParam<NoonCase> {};

// The reminder keeps the seconds of the start: a start at 09:30:20, 1709631020, gives 12:00:20,
// 1709640020, and one at 11:59:59 gives 12:00:59 of the same day.
TEST_P(DailyReminderTest, FireAtLocalNoonOfEachComingDayWithTheSecondsOfTheMinute) {
    const NoonCase& c = GetParam();
    // Only the cases that cross a clock change need the platform to apply the rules in the zone
    // string; the fixed-offset cases run everywhere.
    if (c.springForwardDay >= 0) {
        QM_SKIP_WITHOUT_ZONE_RULES();
    }
    HarnessOptions options;
    options.startTime = c.start;
    options.timeZone = c.zone;
    GameHarness harness(options);
    harness.launch();
    harness.step(kNotificationBootFrames);

    const auto reminders = harness.hostCalls("fnNotificationSettingJNI");
    // The days asked for run from firstDay to 7: eight reminders for a start before noon, seven
    // from noon on.
    ASSERT_EQ(reminders.size(), static_cast<std::size_t>(8 - c.firstDay));
    for (std::size_t i = 0; i < reminders.size(); ++i) {
        const int day = c.firstDay + static_cast<int>(i);
        SCOPED_TRACE(day);
        // Once the clocks are an hour ahead, local noon comes 3600 s earlier in UTC. With
        // firstNoon 1711623620 and the change on day 3, day 3 fires at 1711623620 + 3 * 86400 -
        // 3600 = 1711879220.
        const std::int64_t dst = c.springForwardDay >= 0 && day >= c.springForwardDay ? 3600 : 0;
        const std::int64_t fireAt = c.firstNoon + static_cast<std::int64_t>(i) * 86400 - dst;
        EXPECT_EQ(reminders[i].signature, kFourStrings);
        ASSERT_EQ(reminders[i].args.size(), 4u);
        EXPECT_EQ(textArg(reminders[i], 0), text(656));
        // Four texts take turns, 657 to 660, so day 4 shows the text of day 0 again.
        EXPECT_EQ(textArg(reminders[i], 1), text(657 + day % 4));
        // The day number is also the id. It lies within the ids that dailyIds lists, so a later
        // cancel reaches it.
        EXPECT_EQ(textArg(reminders[i], 2), std::to_string(day));
        EXPECT_EQ(textArg(reminders[i], 3), std::to_string(fireAt));
    }
}

// 2024-03-05 is a Tuesday; daylight saving in the second zone begins on Sunday 2024-03-31, and on
// Sunday 2041-03-31 past the 32-bit seconds.
INSTANTIATE_TEST_SUITE_P(
    Starts, DailyReminderTest,
    ::testing::Values(NoonCase{"morning_09_30_20", "UTC", 1709631020, 0, 1709640020},
                      NoonCase{"afternoon_15_10_05", "UTC", 1709651405, 1, 1709726405},
                      NoonCase{"noon_exactly", "UTC", 1709640000, 1, 1709726400},
                      NoonCase{"last_morning_second_11_59_59", "UTC", 1709639999, 0, 1709640059},
                      NoonCase{"half_hour_zone", "<+0530>-5:30", 1709611220, 0, 1709620220},
                      NoonCase{"daylight_saving_begins", "CET-1CEST,M3.5.0,M10.5.0/3", 1711614620, 0,
                               1711623620, 3},
                      NoonCase{"after_2038", "UTC", 2209195820, 0, 2209204820},
                      NoonCase{"daylight_saving_begins_after_2038", "CET-1CEST,M3.5.0,M10.5.0/3", 2248072220,
                               0, 2248081220, 3}),
    [](const ::testing::TestParamInfo<NoonCase>& param) { return std::string(param.param.name); });

// Daily ids are cancelled at every boot, whatever the setting, so reminders left from an earlier
// run can't fire beside the new ones. The hourly one, id 499, stays pending while notices are on.
TEST(ReminderCancelTest, TheBootCancelsTheDailyRemindersAndTheHourlyOneOnlyWithNoticesOff) {
    for (const bool notice : {true, false}) {
        SCOPED_TRACE(notice);
        GameHarness harness(withNotice(notice));
        harness.launch();
        harness.step(kNotificationBootFrames);
        std::vector<std::string> expected = dailyIds();
        if (!notice) {
            expected.push_back("499");
        }
        EXPECT_EQ(ids(harness.hostCalls("fnNotificationCancelJNI")), expected);
        // Eight requests stand for days 0 to 7, the count of a start before noon.
        EXPECT_EQ(harness.hostCalls("fnNotificationSettingJNI").size(), notice ? 8u : 0u);
    }
}

TEST(ReminderCancelTest, SwitchingNoticesOffCancelsEveryReminderTheGameSchedules) {
    GameHarness harness(withNotice(true));
    harness.bootToPlay();
    // Drops the calls of the boot, which already cancelled and asked for reminders, so that only
    // those of the switch are compared.
    harness.host().clearRecords();
    GameUserData* profile = GameUserData::getShareGameUserData();

    profile->fnSetNoticeOnOff(false);
    std::vector<std::string> everyId = dailyIds();
    everyId.push_back("499");
    EXPECT_EQ(ids(harness.hostCalls("fnNotificationCancelJNI")), everyId);
    EXPECT_TRUE(harness.hostCalls("fnNotificationSettingJNI").empty());

    // Switching on again has nothing pending to cancel, so it must only ask for the eight daily
    // reminders.
    harness.host().clearRecords();
    profile->fnSetNoticeOnOff(true);
    EXPECT_TRUE(harness.hostCalls("fnNotificationCancelJNI").empty());
    EXPECT_EQ(ids(harness.hostCalls("fnNotificationSettingJNI")).size(), 8u);
}

TEST(OneHourReminderTest, ANewPetAsksForItOnceTheCoolTimeIsOverAndOnlyWithNoticesOn) {
    for (const bool notice : {true, false}) {
        SCOPED_TRACE(notice);
        GameHarness harness(withNotice(notice));
        harness.bootToPlay();
        GameBase& root = harness.root();
        tagPETDATA* basic = GameData::getShareGameData()->fnFindPetDataAtIndex(PET_NUMBER_BASIC);
        harness.host().clearRecords();

        // The cool time starts at 120 s: a pet in the first two minutes asks for nothing.
        ASSERT_GT(root.getNotificationOneHourLaterCoolTime(), 0.0f);
        ASSERT_TRUE(root.fnAddPet(basic));
        EXPECT_TRUE(harness.hostCalls("fnNotificationOneHourSetting").empty());

        // Counted down by the cycle, it stops at exactly 0.
        root.setNotificationOneHourLaterCoolTime(2.0f / 60.0f);
        harness.step(3);
        ASSERT_FLOAT_EQ(root.getNotificationOneHourLaterCoolTime(), 0.0f);
        ASSERT_TRUE(root.fnAddPet(basic));
        // Two pets in a row give one request, because the first one sets the cool time back to 120
        // s.
        ASSERT_TRUE(root.fnAddPet(basic));
        const auto reminders = harness.hostCalls("fnNotificationOneHourSetting");
        if (!notice) {
            EXPECT_TRUE(reminders.empty());
            // With notices off the pet doesn't restart the cool time, so it stays at 0.
            EXPECT_FLOAT_EQ(root.getNotificationOneHourLaterCoolTime(), 0.0f);
            continue;
        }
        ASSERT_EQ(reminders.size(), 1u);
        EXPECT_EQ(reminders[0].signature, kThreeStrings);
        EXPECT_EQ(textArg(reminders[0], 0), text(656));
        EXPECT_EQ(textArg(reminders[0], 1), text(661));
        // The same id that the cancel tests expect last in their lists.
        EXPECT_EQ(textArg(reminders[0], 2), "499");
        EXPECT_FLOAT_EQ(root.getNotificationOneHourLaterCoolTime(), 120.0f);
    }
}

}  // namespace
