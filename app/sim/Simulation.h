#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/script/Script.h"
#include "app/sim/Policy.h"
#include "app/sim/SimulationSummary.h"

struct SimulationSettings {
    std::string assets;
    std::string storePath;
    double seconds = 3600.0;
    std::uint32_t seed = 1;
    std::string timeZone = "UTC";
    std::int64_t startTime = 0;
    // Exactly one of the two plays.
    std::optional<Policy> policy;
    std::optional<Script> script;
    // Closes and restarts the game every game day and checks the soak's invariants.
    bool soak = false;
    // Where the timeline goes (none when empty), and the casual player's visits.
    std::string csvPath;
    std::string visitsPath;
    // Printed with the summary: the script, and the folder of tables played instead of the pack's.
    std::string scriptPath;
    std::string tablesPath;
};

// Runs the real game headless and unpaced for a game time, played by a policy or a script, and
// writes its timeline. Game time runs on while the game is closed between a casual player's visits.
class Simulation {
public:
    explicit Simulation(SimulationSettings settings) : settings_(std::move(settings)) {}
    // 0 when the game ran to the end, 1 when a script's step or a soak invariant failed or a file
    // could not be written.
    int run();
    // What the run found; complete once run returned 0.
    const SimulationSummary& summary() const { return summary_; }

private:
    SimulationSettings settings_;
    SimulationSummary summary_;
};
