#include "engine/base/Clock.h"

#include <gtest/gtest.h>

#include <string>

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
    void TearDown() override { Clock::shared().setTimeZone(""); }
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
}

INSTANTIATE_TEST_SUITE_P(Zones, ClockZoneTest,
                         ::testing::Values(ZoneCase{"UTC", 14, 22, 13, 20}, ZoneCase{"UTC0", 14, 22, 13, 20},
                                           ZoneCase{"KST-9", 15, 7, 13, 20},
                                           ZoneCase{"XYZ+5:30", 14, 16, 43, 20},
                                           ZoneCase{"ABC-24", 15, 22, 13, 20},
                                           ZoneCase{"XYZ+0:00:20", 14, 22, 13, 0}));

}  // namespace
}  // namespace qm
