/*
 * Turns successive readings of the game's counts into milestones and a merge total for the whole
 * run, written into a summary the caller owns. The first successful look also records the starting
 * level, pet and tiles, since nothing was seen before.
 */
#include "app/sim/ProgressWatch.h"

void MergeTally::read(int counted) {
    // A count below the last one follows a reset, so all of it is new: 7 then 9 adds 2, 7 then 3
    // adds 3.
    total_ += counted >= counted_ ? counted - counted_ : counted;
    counted_ = counted;
}

void ProgressWatch::reached(double time, Milestone::Kind kind, int value) {
    summary_.milestones.push_back({time, kind, value});
    if (kind == Milestone::Kind::Pet && value == summary_.lastPet && !summary_.lastPetTime) {
        summary_.lastPetTime = time;
    }
}

bool ProgressWatch::look(double time) {
    GameReading now;
    if (!now.readCounts()) {
        return false;
    }
    if (!seen_ || now.level > counts_.level) {
        reached(time, Milestone::Kind::Level, now.level);
    }
    if (!seen_ || now.highestPet > counts_.highestPet) {
        reached(time, Milestone::Kind::Pet, now.highestPet);
    }
    if (!seen_ || now.openTiles > counts_.openTiles) {
        reached(time, Milestone::Kind::Tiles, now.openTiles);
    }
    merges_.read(now.merges);
    seen_ = true;
    counts_ = now;
    summary_.endTime = time;
    return true;
}

const GameReading& ProgressWatch::readAll() {
    GameReading& end = summary_.end;
    if (end.read()) {
        end.merges = merges_.total();
    }
    return end;
}
