#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/GameReading.h"

// A new level, a new highest pet or a new tile, at the game time it was seen.
struct Milestone {
    enum class Kind { Level, Pet, Tiles };
    double time = 0.0;
    Kind kind = Kind::Level;
    int value = 0;

    bool operator==(const Milestone&) const = default;
};

// "level", "pet" or "tiles".
const char* milestoneKindName(Milestone::Kind kind);
std::optional<Milestone::Kind> milestoneKindNamed(const std::string& name);

// Coins of a run from one source or into one sink, an exact decimal amount.
struct CoinTotal {
    std::string name;
    std::string amount = "0";

    bool operator==(const CoinTotal&) const = default;
};

// What a run found, for the printed summary and any other report of it: the options that shaped it,
// the milestones, the state at the end and the coins by source and sink.
struct SimulationSummary {
    struct Run {
        // "idle", "casual", "engaged" or "script".
        std::string policy;
        double seconds = 0.0;
        std::uint32_t seed = 1;
        std::string timeZone = "UTC";
        std::int64_t start = 0;
        // The casual player's schedule ("every 30 min"); empty for the others.
        std::string schedule;
        std::string script;
        bool soak = false;
        // The folder of tables played instead of the pack's; empty for the pack's own.
        std::string tables;

        bool operator==(const Run&) const = default;
    };

    Run run;
    std::vector<Milestone> milestones;
    // The highest pet of the table and when it was first reached.
    int lastPet = 0;
    std::optional<double> lastPetTime;
    double endTime = 0.0;
    GameReading end;
    std::vector<CoinTotal> sources;
    std::vector<CoinTotal> sinks;

    bool operator==(const SimulationSummary&) const = default;
};
