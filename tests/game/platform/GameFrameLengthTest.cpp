#include "game/platform/GameFrameLength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/base/Log.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kHour = GameFrameLength::kLongestFrame;

class GameFrameLengthTest : public ::testing::Test {
protected:
    void SetUp() override { qm::Log::clearHistory(); }
    void TearDown() override { qm::Log::clearHistory(); }
};

TEST_F(GameFrameLengthTest, LengthsUpToAnHourAreTakenAsTheyAreAndOthersReplaced) {
    struct Case {
        const char* name;
        float dt;
        float admitted;
        bool logged;
    };
    const Case cases[] = {
        {"a frame", 1.0f / 60.0f, 1.0f / 60.0f, false},
        {"exactly an hour", kHour, kHour, false},
        {"just past an hour", std::nextafter(kHour, kInfinity), kHour, true},
        {"1e30", 1e30f, kHour, true},
        {"infinity", kInfinity, kHour, true},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f, true},
        {"minus infinity", -kInfinity, 0.0f, true},
        {"zero", 0.0f, 0.0f, false},
        {"negative", -1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qm::Log::clearHistory();
        GameFrameLength length;
        EXPECT_EQ(length.admit(c.dt), c.admitted);
        EXPECT_EQ(qm::Log::contains("### activity: a frame of "), c.logged);
    }
}

TEST_F(GameFrameLengthTest, AHostThatKeepsSendingBadLengthsIsLoggedOncePerRun) {
    GameFrameLength length;
    for (int i = 0; i < 100; ++i) {
        length.admit(i % 2 == 0 ? kInfinity : std::numeric_limits<float>::quiet_NaN());
    }
    ASSERT_EQ(qm::Log::history().size(), 1u);
    EXPECT_EQ(qm::Log::history()[0], "### activity: a frame of inf s runs as 3600 s ###");
    // A length in bounds ends the run; the next bad one is logged again.
    length.admit(kHour);
    length.admit(1e30f);
    ASSERT_EQ(qm::Log::history().size(), 2u);
    EXPECT_EQ(qm::Log::history()[1], "### activity: a frame of 1e+30 s runs as 3600 s ###");
}

}  // namespace
