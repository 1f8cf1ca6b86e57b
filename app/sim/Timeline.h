#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/GameReading.h"
#include "app/sim/SimulationSummary.h"

// The report of a simulation: one row of readings every game minute, written to the CSV as it comes
// (a run of weeks holds only the last row), and the milestones found in it (the first time at each
// level and each new highest pet).
class Timeline {
public:
    // Starts the CSV with its header; false when the file cannot be written.
    bool openCsv(const std::string& path);
    void add(double time, const GameReading& reading);
    // Ends the CSV; false when a row could not be written.
    bool closeCsv();
    // `lastPet`: the highest pet number of the table, whose time is reported on its own line.
    void printSummary(std::FILE* out, const std::string& policy, int lastPet) const;
    const std::vector<Milestone>& milestones() const { return milestones_; }
    // The last row's time and readings; null before the first row.
    const GameReading* end() const { return last_ ? &last_->reading : nullptr; }
    double endTime() const { return last_ ? last_->time : 0.0; }

private:
    struct Row {
        double time = 0.0;
        GameReading reading;
    };
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, CloseFile> csv_;
    std::optional<Row> last_;
    std::vector<Milestone> milestones_;
    int mergesCounted_ = 0;
    int mergesTotal_ = 0;
};

// "1 d 02:03:04" or "02:03:04" of game seconds.
std::string gameTimeText(double seconds);
