#include "app/sim/Timeline.h"

#include <cinttypes>
#include <cstdint>

#include "engine/base/Log.h"

bool Timeline::openCsv(const std::string& path) {
    csv_.reset(std::fopen(path.c_str(), "w"));
    if (!csv_) {
        return false;
    }
    std::fputs("game_seconds,coins,coins_per_second,level,exp,highest_pet,open_tiles,purchases,merges\n",
               csv_.get());
    return true;
}

void Timeline::add(double time, const GameReading& reading) {
    const GameReading* last = last_ ? &last_->reading : nullptr;
    if (last == nullptr || reading.level > last->level) {
        milestones_.push_back({time, Milestone::Kind::Level, reading.level});
    }
    if (last == nullptr || reading.highestPet > last->highestPet) {
        milestones_.push_back({time, Milestone::Kind::Pet, reading.highestPet});
    }
    // The game's merge count starts again when its achievement is claimed.
    const int counted = reading.merges;
    mergesTotal_ += counted >= mergesCounted_ ? counted - mergesCounted_ : counted;
    mergesCounted_ = counted;
    last_ = Row{time, reading};
    last_->reading.merges = mergesTotal_;
    if (csv_) {
        const GameReading& r = last_->reading;
        std::fprintf(csv_.get(), "%.0f,%s,%s,%d,%s,%d,%d,%d,%d\n", time, r.coins.c_str(),
                     r.coinsPerSecond.c_str(), r.level, r.exp.c_str(), r.highestPet, r.openTiles, r.purchases,
                     r.merges);
    }
}

bool Timeline::closeCsv() {
    if (!csv_) {
        return true;
    }
    const bool written = std::ferror(csv_.get()) == 0;
    return std::fclose(csv_.release()) == 0 && written;
}

void Timeline::printSummary(std::FILE* out, const std::string& policy, int lastPet) const {
    std::fprintf(out, "policy %s, %s of game time\n", policy.c_str(),
                 gameTimeText(last_ ? last_->time : 0.0).c_str());
    for (const Milestone& milestone : milestones_) {
        std::fprintf(out, "  %-12s %s %d\n", gameTimeText(milestone.time).c_str(),
                     milestoneKindName(milestone.kind), milestone.value);
    }
    std::string reached = "not reached";
    for (const Milestone& milestone : milestones_) {
        if (milestone.kind == Milestone::Kind::Pet && milestone.value == lastPet) {
            reached = "reached at " + gameTimeText(milestone.time);
        }
    }
    std::fprintf(out, "the last pet (%d): %s\n", lastPet, reached.c_str());
    if (last_) {
        const GameReading& end = last_->reading;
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
