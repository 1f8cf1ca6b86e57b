#pragma once

#include <map>
#include <string>
#include <utility>

#include "app/sim/GameReading.h"
#include "app/sim/SimulationSummary.h"

// The soak's invariants over a long game: every game minute coins are a whole number that goes down
// only in a minute with a purchase or a new tile, every pet stands on an open cell, no more pets
// arrive than the gauge's shortest period allows, and no popup stays on top for long once the
// player stops using it; at every restart, what the store holds and what the game shows again equal what the
// game showed before it closed (time away may add coins, and basic pets on cells that were empty);
// every game day has merges and purchases and, after the first, credited time away; and the resident
// size stays flat from day to day.
class SoakWatch {
public:
    // False, with what is wrong in `error`, when an invariant does not hold at game time `now`.
    bool everyMinute(std::string& error);
    // Called every game second the game is open: follows the popup on top, which may stay there only
    // while the player keeps using it (buying in the shop, claiming missions).
    bool everySecond(double now, int topPopup, bool playerActed, std::string& error);
    // Before the game closes, and once it is back on the board.
    void beforeClose();
    bool afterClose(std::string& error) const;
    bool afterRestart(std::string& error) const;
    // At the end of each game day, with what the run found so far: false when the day had no merge,
    // no purchase or (after day 1) no time away credited, or the resident size grew more than 5 %
    // over day 1's.
    bool endOfDay(int day, const SimulationSummary& run, std::string& error);

private:
    struct Shown {
        GameReading reading;
        std::map<std::pair<float, float>, int> pets;
        bool read();
    };

    GameReading lastMinute_;
    bool haveMinute_ = false;
    int arrivalsSeen_ = 0;
    int topPopup_ = 0;
    double topSince_ = 0.0;
    Shown beforeClose_;
    long firstDayKiB_ = 0;
    int mergesBefore_ = 0;
    int purchasesBefore_ = 0;
    std::string awayBefore_ = "0";
};

// The process's resident size in KiB, 0 when it cannot be read.
long residentKiB();
