#pragma once

#include "app/sim/GameReading.h"
#include "app/sim/SimulationSummary.h"

// The merges of a run from the game's merge count, which starts again from 0 when its achievement is
// claimed: read at least once between two resets, no merge is lost or counted twice.
class MergeTally {
public:
    void read(int counted);
    int total() const { return total_; }

private:
    int counted_ = 0;
    int total_ = 0;
};

// Reads the game's counts after every frame and after every touch of the player between two frames,
// and records each milestone at the game time it happened; `readAll` reads the whole state, the
// merges counted over the run.
class ProgressWatch {
public:
    explicit ProgressWatch(SimulationSummary& summary) : summary_(summary) {}

    // After a frame that ended at game time `time`, or a touch at that time; false when no board is
    // shown yet.
    bool look(double time);
    // The state now, kept as the state at the end (the last call's is the last frame's).
    const GameReading& readAll();

private:
    void reached(double time, Milestone::Kind kind, int value);

    SimulationSummary& summary_;
    GameReading counts_;
    MergeTally merges_;
    bool seen_ = false;
};
