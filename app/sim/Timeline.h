#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/sim/GameReading.h"

// The report of a simulation: one row of readings every game minute, written as CSV, and the
// milestones found in it (the first time at each level and each new highest pet).
class Timeline {
public:
    struct Milestone {
        double time = 0.0;
        std::string what;
    };

    void add(double time, const GameReading& reading);
    bool writeCsv(const std::string& path) const;
    // `lastPet`: the highest pet number of the table, whose time is reported on its own line.
    void printSummary(std::FILE* out, const std::string& policy, int lastPet) const;
    const std::vector<Milestone>& milestones() const { return milestones_; }

private:
    struct Row {
        double time = 0.0;
        GameReading reading;
    };
    std::vector<Row> rows_;
    std::vector<Milestone> milestones_;
    int mergesCounted_ = 0;
    int mergesTotal_ = 0;
};

// "1 d 02:03:04" or "02:03:04" of game seconds.
std::string gameTimeText(double seconds);
