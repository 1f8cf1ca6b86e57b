#include "app/sim/Timeline.h"

#include <cinttypes>
#include <cstdint>

#include "engine/base/Log.h"

void Timeline::add(double time, const GameReading& reading) {
    const GameReading* last = rows_.empty() ? nullptr : &rows_.back().reading;
    if (last == nullptr || reading.level > last->level) {
        milestones_.push_back({time, qm::format("level %d", reading.level)});
    }
    if (last == nullptr || reading.highestPet > last->highestPet) {
        milestones_.push_back({time, qm::format("pet %d", reading.highestPet)});
    }
    // The game's merge count starts again when its achievement is claimed.
    const int counted = reading.merges;
    mergesTotal_ += counted >= mergesCounted_ ? counted - mergesCounted_ : counted;
    mergesCounted_ = counted;
    rows_.push_back({time, reading});
    rows_.back().reading.merges = mergesTotal_;
}

bool Timeline::writeCsv(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    std::fputs("game_seconds,coins,coins_per_second,level,exp,highest_pet,open_tiles,purchases,merges\n",
               file);
    for (const Row& row : rows_) {
        const GameReading& r = row.reading;
        std::fprintf(file, "%.0f,%s,%s,%d,%s,%d,%d,%d,%d\n", row.time, r.coins.c_str(),
                     r.coinsPerSecond.c_str(), r.level, r.exp.c_str(), r.highestPet, r.openTiles, r.purchases,
                     r.merges);
    }
    return std::fclose(file) == 0;
}

void Timeline::printSummary(std::FILE* out, const std::string& policy, int lastPet) const {
    std::fprintf(out, "policy %s, %s of game time\n", policy.c_str(),
                 gameTimeText(rows_.empty() ? 0.0 : rows_.back().time).c_str());
    for (const Milestone& milestone : milestones_) {
        std::fprintf(out, "  %-12s %s\n", gameTimeText(milestone.time).c_str(), milestone.what.c_str());
    }
    const std::string last = qm::format("pet %d", lastPet);
    std::string reached = "not reached";
    for (const Milestone& milestone : milestones_) {
        if (milestone.what == last) {
            reached = "reached at " + gameTimeText(milestone.time);
        }
    }
    std::fprintf(out, "the last pet (%d): %s\n", lastPet, reached.c_str());
    if (!rows_.empty()) {
        const GameReading& end = rows_.back().reading;
        std::fprintf(
            out,
            "at the end: %s coins, %s coins/s, level %d, highest pet %d, %d open tiles, %d purchases, "
            "%d merges\n",
            end.coins.c_str(), end.coinsPerSecond.c_str(), end.level, end.highestPet, end.openTiles,
            end.purchases, end.merges);
    }
}

std::string gameTimeText(double seconds) {
    const auto whole = static_cast<std::int64_t>(seconds);
    const std::int64_t days = whole / 86400;
    const std::string clock = qm::format("%02" PRId64 ":%02" PRId64 ":%02" PRId64, whole % 86400 / 3600,
                                         whole % 3600 / 60, whole % 60);
    return days > 0 ? qm::format("%" PRId64 " d ", days) + clock : clock;
}
