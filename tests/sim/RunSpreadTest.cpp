// The percentiles of many runs: exact at their boundaries, and a milestone that only some runs
// reached is "not reached" where a percentile falls on the others.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/sim/RunSpread.h"

namespace {

using Times = std::vector<std::optional<double>>;

// Every expected figure follows from the rank p * (n - 1) over the sorted times, with a straight
// line between the two neighbours. For the ties, p90 has rank 0.9 * 3 = 2.7, so 60 + 0.7 * 60 =
// 102. With two of five runs not reaching it, p10 has rank 0.4 and gives 14, p50 has rank 2 and
// gives 30, and p90 at rank 3.6 falls among the missing.
TEST(RunSpreadTest, PercentilesAtTheirBoundaries) {
    struct Case {
        const char* what;
        Times values;
        std::optional<double> p10, p50, p90;
    };
    const std::vector<Case> cases = {
        {"no runs", {}, std::nullopt, std::nullopt, std::nullopt},
        {"one run is every percentile", {7.0}, 7.0, 7.0, 7.0},
        {"two runs interpolate", {100.0, 200.0}, 110.0, 150.0, 190.0},
        {"order does not matter", {200.0, 100.0}, 110.0, 150.0, 190.0},
        {"ties stay exact", {60.0, 60.0, 60.0, 120.0}, 60.0, 60.0, 102.0},
        {"eleven runs land on ranks", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 10.0, 50.0, 90.0},
        {"a run that never reached it ranks last",
         {100.0, std::nullopt},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"half reached: p50 exactly on the last that did",
         {10.0, 20.0, 30.0, std::nullopt, std::nullopt},
         14.0,
         30.0,
         std::nullopt},
        {"no run reached it", {std::nullopt, std::nullopt}, std::nullopt, std::nullopt, std::nullopt},
        {"one run that never reached it", {std::nullopt}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Percentiles got = percentiles(c.values);
        // Kept in the order of the result, p10, p50, p90, so that one index reads both.
        const std::optional<double> expected[] = {c.p10, c.p50, c.p90};
        for (std::size_t i = 0; i < got.size(); ++i) {
            // This must stop the test and not only report: the next lines dereference both
            // optionals, and the expected one may be empty when the two disagree.
            ASSERT_EQ(got[i].has_value(), expected[i].has_value()) << "percentile " << i;
            if (got[i]) {
                EXPECT_NEAR(*got[i], *expected[i], 1e-9) << "percentile " << i;
            }
        }
    }
    // Between a run that reached it and one that did not there is no time to interpolate.
    EXPECT_EQ(percentile({100.0, std::nullopt}, 0.0), 100.0);
    // Rank 0.01 is already past the only time there is, so the smallest step off the boundary
    // gives no value.
    EXPECT_EQ(percentile({100.0, std::nullopt}, 0.01), std::nullopt);
    EXPECT_EQ(percentile({100.0, 200.0}, 1.0), 200.0);
}

// Only the seed, the milestones and the final level differ between the runs; the other fields keep
// their defaults or one fixed value.
SimulationSummary runWith(std::uint32_t seed, std::vector<Milestone> milestones, int level) {
    SimulationSummary summary;
    summary.run.seed = seed;
    summary.milestones = std::move(milestones);
    summary.end.level = level;
    summary.end.coins = "1000";
    return summary;
}

TEST(RunSpreadTest, EachMilestoneCountsTheRunsThatReachedItOrSkippedPastIt) {
    using Kind = Milestone::Kind;
    // Level 2 gets the times 60, 180 and 60, the 180 taken from run 2's level 3. Level 3 gets 120,
    // 180 and none.
    const std::vector<SimulationSummary> runs = {
        runWith(1, {{60.0, Kind::Level, 2}, {120.0, Kind::Level, 3}, {120.0, Kind::Pet, 2}}, 3),
        // Level 2 and 3 within the same reading: level 2 counts as reached when level 3 was.
        runWith(2, {{180.0, Kind::Level, 3}}, 3),
        runWith(3, {{60.0, Kind::Level, 2}}, 2),
    };
    const RunSpread spread = spreadOf(runs);
    EXPECT_EQ(spread.seeds, (std::vector<std::uint32_t>{1, 2, 3}));
    ASSERT_EQ(spread.milestones.size(), 3u);
    const RunSpread::MilestoneTimes& level2 = spread.milestones[0];
    EXPECT_EQ(level2.kind, Kind::Level);
    EXPECT_EQ(level2.value, 2);
    EXPECT_EQ(level2.reached, 3);
    EXPECT_EQ(level2.seconds[1], 60.0);
    // Sorted 60, 60, 180: rank 1.8 gives 60 + 0.8 * 120 = 156.
    EXPECT_EQ(level2.seconds[2], 156.0);
    const RunSpread::MilestoneTimes& level3 = spread.milestones[1];
    EXPECT_EQ(level3.value, 3);
    EXPECT_EQ(level3.reached, 2);
    EXPECT_EQ(level3.seconds[1], 180.0);
    // Rank 1.8 lies between 180 and the run that stayed at level 2.
    EXPECT_EQ(level3.seconds[2], std::nullopt);
    const RunSpread::MilestoneTimes& pet2 = spread.milestones[2];
    EXPECT_EQ(pet2.kind, Kind::Pet);
    EXPECT_EQ(pet2.reached, 1);
    // One run of three reached it, yet even p10, at rank 0.2, is already past that run.
    EXPECT_EQ(pet2.seconds[0], std::nullopt);
    ASSERT_FALSE(spread.end.empty());
    EXPECT_EQ(spread.end[0].name, "level");
    EXPECT_EQ(spread.end[0].value[1], 3.0);
    // The final levels sorted are 2, 3, 3: rank 0.2 gives 2.2, so whole figures are interpolated
    // too.
    EXPECT_DOUBLE_EQ(*spread.end[0].value[0], 2.2);
}

}  // namespace
