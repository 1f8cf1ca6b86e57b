// The timeline's rows: exact amounts as quoted text with their size beside them, and minutes the game
// was closed told apart from minutes played.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/sim/Timeline.h"
#include "tests/support/TempFolder.h"

namespace {

// Writes a two-row timeline to a temporary file and compares the whole text, then checks
// amountLog10 and a path that cannot be opened. Amounts travel as decimal strings from the reading
// and the flows to the quoted cells, with only the log10 beside them rounded.
TEST(TimelineTest, AmountsAreExactQuotedTextAndClosedMinutesHoldNoReading) {
    qm::test::TempFolder folder;
    const std::string path = folder.path() + "/timeline.csv";
    Timeline timeline;
    ASSERT_TRUE(timeline.openCsv(path));
    GameReading reading;
    // Above 2^53, about 9.0e15, a double cannot hold every whole number, so passing through one
    // could change the last digits.
    reading.coins = "75808492892631860";
    reading.coinsPerSecond = "1000";
    reading.level = 12;
    reading.exp = "4567";
    reading.highestPet = 9;
    reading.openTiles = 10;
    reading.purchases = 3;
    reading.merges = 4;
    CoinFlows flows;
    // Two payouts add up digit for digit: ...631000 + 860 = ...631860.
    flows.add(CashFlow::Payout, "75808492892631000");
    flows.add(CashFlow::Payout, "860");
    flows.add(CashFlow::Purchase, "600");
    timeline.add(60, &reading, flows);
    // Without a reading the columns from coins to merges stay empty, while the flow totals are
    // still written.
    timeline.add(120, nullptr, flows);
    ASSERT_TRUE(timeline.closeCsv());
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(
        text.str(),
        "game_seconds,playing,coins,coins_log10,coins_per_second,coins_per_second_log10,level,exp,"
        "highest_pet,open_tiles,purchases,merges,earned_play,earned_away,welcome_bonus,balloon,sales,"
        "missions_achievements,spent_pets\n"
        "60,1,\"75808492892631860\",16.8797,\"1000\",3.0000,12,\"4567\",9,10,3,4,\"75808492892631860\",\"0\","
        "\"0\",\"0\",\"0\",\"0\",\"600\"\n"
        "120,0,,,,,,,,,,,\"75808492892631860\",\"0\",\"0\",\"0\",\"0\",\"0\",\"600\"\n");
}

TEST(TimelineTest, TheLog10OfAnAmountOfAnyLength) {
    EXPECT_DOUBLE_EQ(amountLog10("0"), 0.0);
    EXPECT_DOUBLE_EQ(amountLog10("1"), 0.0);
    EXPECT_DOUBLE_EQ(amountLog10("1000"), 3.0);
    // A 401-digit number is beyond a double's range; its log10 is 400 + log10(3) = 400.4771.
    EXPECT_NEAR(amountLog10("3" + std::string(400, '0')), 400.4771, 1e-4);
    // Leading zeros do not count as length: log10(12) = 1.0792.
    EXPECT_NEAR(amountLog10("0012"), 1.0792, 1e-4);
    EXPECT_DOUBLE_EQ(amountLog10("12a"), 0.0);
}

TEST(TimelineTest, AFileThatCannotBeWrittenIsSaid) {
    Timeline timeline;
    EXPECT_FALSE(timeline.openCsv("/nonexistent-folder/timeline.csv"));
}

}  // namespace
