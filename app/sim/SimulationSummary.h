#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/CoinFlows.h"
#include "app/sim/GameReading.h"

// A new level, a new highest pet or a new tile, at the game time of the frame it happened in.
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

// What a run found, for the printed summary and any other report of it: the options that shaped it,
// the milestones, the state after the last frame and the coins by source and sink.
struct SimulationSummary {
    struct Run {
        // "idle", "casual", "engaged" or "script".
        std::string policy;
        double seconds = 0.0;
        std::uint32_t seed = 1;
        std::string timeZone = "UTC";
        std::int64_t start = 0;
        // The casual player's schedule ("every 30 min", "at 08:00, 12:30"); empty for the others.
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
    CoinFlows flows;
    // Casual: the visits after the first start.
    int visits = 0;

    bool operator==(const SimulationSummary&) const = default;
};

// "1 d 02:03:04.50" or "02:03:04.50" of game seconds.
std::string gameTimeText(double seconds);
// "level 12", "pet 5", "12 tiles".
std::string milestoneText(const Milestone& milestone);
void printSummary(std::FILE* out, const SimulationSummary& summary);
