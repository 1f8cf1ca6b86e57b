// The casual player's schedule: every N minutes of game time, or at times of day on the game's local
// clock, where the zone and its daylight-saving days decide how long the player stays away.
#include <gtest/gtest.h>

#include <ctime>

#include "app/sim/Policy.h"
#include "engine/base/Clock.h"

namespace {

class VisitScheduleTest : public ::testing::Test {
protected:
    void TearDown() override {
        qm::Clock::shared().setTimeZone("");
        qm::Clock::shared().useSystemTime();
    }

    // Sets the game's clock to a local date and time of a zone.
    static void setLocalClock(const char* zone, int year, int month, int day, int hour, int minute) {
        qm::Clock& clock = qm::Clock::shared();
        clock.setTimeZone(zone);
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_isdst = -1;
        clock.setFixedTime(clock.fromLocalTime(local));
    }
};

TEST_F(VisitScheduleTest, EveryNMinutesCountsFromTheStartOfTheRun) {
    VisitSchedule schedule;
    schedule.everyMinutes = 30;
    EXPECT_DOUBLE_EQ(schedule.next(61.0), 1800.0);
    EXPECT_DOUBLE_EQ(schedule.next(1800.0), 3600.0);
    EXPECT_DOUBLE_EQ(schedule.next(1799.0), 1800.0);
    EXPECT_EQ(schedule.text(), "every 30 min");
}

TEST_F(VisitScheduleTest, TimesOfDayFollowTheZoneAndItsDaylightSavingDays) {
    VisitSchedule schedule;
    schedule.dailyMinutes = {8 * 60, 12 * 60 + 30, 21 * 60};
    EXPECT_EQ(schedule.text(), "at 08:00, 12:30, 21:00");
    struct Case {
        const char* zone;
        int day;
        int hour;
        int minute;
        double away;
    };
    const Case cases[] = {
        // Between two visits of the same day.
        {"Asia/Seoul", 9, 9, 15, 3 * 3600 + 15 * 60},
        // Exactly at a visit's time: the next one.
        {"Asia/Seoul", 9, 12, 30, 8 * 3600 + 30 * 60},
        // Overnight: 10 h 30 min in Seoul; the night New York moves its clocks on is an hour shorter.
        {"Asia/Seoul", 9, 21, 30, 10 * 3600 + 30 * 60},
        {"America/New_York", 9, 21, 30, 9 * 3600 + 30 * 60},
        {"America/New_York", 10, 21, 30, 10 * 3600 + 30 * 60},
        {"UTC", 9, 23, 59, 8 * 3600 + 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.day) + " " + std::to_string(c.hour));
        setLocalClock(c.zone, 2024, 3, c.day, c.hour, c.minute);
        EXPECT_DOUBLE_EQ(schedule.next(100.0), 100.0 + c.away);
    }
}

}  // namespace
