#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/SimulationSummary.h"

// The `fraction` percentile (0 to 1) of the runs' values, interpolated linearly between the two
// closest ranks. A run without a value (a milestone it never reached) ranks after every run with
// one, so a percentile that falls on such a run is nullopt, "not reached": the p50 of a milestone
// is the time by which half the runs had reached it. Nullopt for no runs.
std::optional<double> percentile(std::vector<std::optional<double>> values, double fraction);

// The fractions every spread reports: p10, p50 and p90.
constexpr std::array<double, 3> kSpreadFractions = {0.1, 0.5, 0.9};
using Percentiles = std::array<std::optional<double>, kSpreadFractions.size()>;
Percentiles percentiles(const std::vector<std::optional<double>>& values);

// Many runs of the same options over different seeds, summed up: for each milestone any run reached,
// how many runs reached it and the percentiles of the time they did; for the state at the end, the
// percentiles of its numbers.
struct RunSpread {
    struct MilestoneTimes {
        Milestone::Kind kind = Milestone::Kind::Level;
        int value = 0;
        int reached = 0;
        Percentiles seconds;
    };
    struct EndValue {
        std::string name;
        Percentiles value;
    };

    std::vector<std::uint32_t> seeds;
    std::vector<MilestoneTimes> milestones;
    std::vector<EndValue> end;
};

// A run reaches "level 5" at the first milestone that stands at level 5 or above, so a level the
// timeline skipped over still counts as reached. Milestones come by kind, then value.
RunSpread spreadOf(const std::vector<SimulationSummary>& runs);
