/*
 * Condenses many finished runs into percentiles, both of the time each milestone was reached and
 * of the numbers at the end. The milestones seen in any run are gathered first, then every run is
 * asked for its time to each of them, with no value where it fell short. Infinity stands for such
 * a missing value while ranking and becomes nullopt again in the result.
 */
#include "app/sim/RunSpread.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace {

constexpr double kNotReached = std::numeric_limits<double>::infinity();

std::optional<double> firstTimeAtOrAbove(const SimulationSummary& run, Milestone::Kind kind, int value) {
    std::optional<double> first;
    for (const Milestone& milestone : run.milestones) {
        // The whole list is scanned for the smallest time, so the result does not depend on the
        // order of the milestones.
        if (milestone.kind == kind && milestone.value >= value && (!first || milestone.time < *first)) {
            first = milestone.time;
        }
    }
    return first;
}

// Decimal amounts beyond a double's range count as its largest value.
double amountValue(const std::string& amount) {
    const double value = std::strtod(amount.c_str(), nullptr);
    // An infinite amount must not reach percentile, which would take it for a run without a value.
    return std::isfinite(value) ? value : std::numeric_limits<double>::max();
}

}  // namespace

std::optional<double> percentile(std::vector<std::optional<double>> values, double fraction) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::vector<double> ranked;
    ranked.reserve(values.size());
    for (const std::optional<double>& value : values) {
        ranked.push_back(value.value_or(kNotReached));
    }
    std::sort(ranked.begin(), ranked.end());
    // With 10, 20, 30 and 40, p50 lies at position 1.5 and gives 25, and p90 at 2.7 gives 37.
    const double position = fraction * static_cast<double>(ranked.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const double share = position - static_cast<double>(below);
    double result = ranked[below];
    // For fractions up to 1, a position on the last rank has share 0, so the rank above is read
    // only where there is one.
    if (share > 0.0) {
        const double above = ranked[below + 1];
        // Interpolating between two infinities would give NaN, which the test on the return line
        // would let through as a time.
        result = above == kNotReached ? kNotReached : result + share * (above - result);
    }
    return result == kNotReached ? std::nullopt : std::optional<double>(result);
}

Percentiles percentiles(const std::vector<std::optional<double>>& values) {
    Percentiles result;
    for (std::size_t i = 0; i < kSpreadFractions.size(); ++i) {
        result[i] = percentile(values, kSpreadFractions[i]);
    }
    return result;
}

RunSpread spreadOf(const std::vector<SimulationSummary>& runs) {
    RunSpread spread;
    // The map drops duplicates across runs and sorts by kind, then value; only its keys are used.
    std::map<std::pair<Milestone::Kind, int>, int> seen;
    for (const SimulationSummary& run : runs) {
        spread.seeds.push_back(run.run.seed);
        for (const Milestone& milestone : run.milestones) {
            seen.emplace(std::make_pair(milestone.kind, milestone.value), 0);
        }
    }
    for (const auto& [key, unused] : seen) {
        std::vector<std::optional<double>> times;
        for (const SimulationSummary& run : runs) {
            times.push_back(firstTimeAtOrAbove(run, key.first, key.second));
        }
        const auto reached =
            std::count_if(times.begin(), times.end(), [](const auto& time) { return time.has_value(); });
        spread.milestones.push_back({key.first, key.second, static_cast<int>(reached), percentiles(times)});
    }
    const std::vector<std::pair<const char*, double (*)(const GameReading&)>> endValues = {
        {"level", [](const GameReading& end) { return static_cast<double>(end.level); }},
        {"highest_pet", [](const GameReading& end) { return static_cast<double>(end.highestPet); }},
        {"open_tiles", [](const GameReading& end) { return static_cast<double>(end.openTiles); }},
        {"purchases", [](const GameReading& end) { return static_cast<double>(end.purchases); }},
        {"merges", [](const GameReading& end) { return static_cast<double>(end.merges); }},
        {"coins", [](const GameReading& end) { return amountValue(end.coins); }},
        {"coins_per_second", [](const GameReading& end) { return amountValue(end.coinsPerSecond); }},
    };
    for (const auto& [name, read] : endValues) {
        std::vector<std::optional<double>> values;
        for (const SimulationSummary& run : runs) {
            values.push_back(read(run.end));
        }
        spread.end.push_back({name, percentiles(values)});
    }
    return spread;
}
