#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/EngineReset.h"

namespace qm {
namespace {

// 2023-11-14 22:13:20 UTC.
constexpr std::int64_t kMoment = 1700000000;

struct ZoneCase {
    std::string zone;
    int day;
    int hour;
    int minute;
    int second;
};

class ClockZoneTest : public ::testing::TestWithParam<ZoneCase> {
protected:
    void TearDown() override { resetEngine(); }
};

// Zones of a fixed offset give the same local time wherever the C library takes its zone from.
TEST_P(ClockZoneTest, AFixedOffsetZoneShiftsUtcByItsOffset) {
    const ZoneCase& c = GetParam();
    Clock::shared().setTimeZone(c.zone);
    const std::tm local = Clock::shared().localTime(kMoment);
    EXPECT_EQ(local.tm_year, 123);
    EXPECT_EQ(local.tm_mon, 10);
    EXPECT_EQ(local.tm_mday, c.day);
    EXPECT_EQ(local.tm_hour, c.hour);
    EXPECT_EQ(local.tm_min, c.minute);
    EXPECT_EQ(local.tm_sec, c.second);
    EXPECT_EQ(Clock::shared().fromLocalTime(local), kMoment);
}

INSTANTIATE_TEST_SUITE_P(Zones, ClockZoneTest,
                         ::testing::Values(ZoneCase{"UTC", 14, 22, 13, 20}, ZoneCase{"UTC0", 14, 22, 13, 20},
                                           ZoneCase{"KST-9", 15, 7, 13, 20},
                                           ZoneCase{"XYZ+5:30", 14, 16, 43, 20},
                                           ZoneCase{"ABC-24", 15, 22, 13, 20},
                                           ZoneCase{"XYZ+0:00:20", 14, 22, 13, 0},
                                           ZoneCase{"<+0530>-5:30", 15, 3, 43, 20}));

// Calendar arithmetic of fixed-offset zones in 64 bits, both ways, across leap days, 2038 and 1970.
TEST(ClockCalendarTest, AFixedOffsetZoneReadsAndMakesDatesBeyond32BitTimes) {
    const struct {
        std::int64_t epoch;
        int year, month, day, hour, minute, second, weekday, yearDay;
    } cases[] = {
        {0, 70, 0, 1, 0, 0, 0, 4, 0},
        {-1, 69, 11, 31, 23, 59, 59, 3, 364},
        {951782400, 100, 1, 29, 0, 0, 0, 2, 59},    // 2000-02-29, a Tuesday
        {2147483648, 138, 0, 19, 3, 14, 8, 2, 18},  // one second past the 32-bit end
        {4107542400, 200, 2, 1, 0, 0, 0, 1, 59},    // 2100-03-01, the day after a non-leap February
    };
    Clock::shared().setTimeZone("UTC");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epoch);
        const std::tm local = Clock::shared().localTime(c.epoch);
        EXPECT_EQ(local.tm_year, c.year);
        EXPECT_EQ(local.tm_mon, c.month);
        EXPECT_EQ(local.tm_mday, c.day);
        EXPECT_EQ(local.tm_hour, c.hour);
        EXPECT_EQ(local.tm_min, c.minute);
        EXPECT_EQ(local.tm_sec, c.second);
        EXPECT_EQ(local.tm_wday, c.weekday);
        EXPECT_EQ(local.tm_yday, c.yearDay);
        EXPECT_EQ(Clock::shared().fromLocalTime(local), c.epoch);
    }
    // Fields out of range carry over: the 32nd of December is the 1st of January.
    std::tm overflow = Clock::shared().localTime(0);
    overflow.tm_mon = 11;
    overflow.tm_mday = 32;
    EXPECT_EQ(Clock::shared().fromLocalTime(overflow), 31536000);
    Clock::shared().setTimeZone("");
}

}  // namespace
}  // namespace qm
