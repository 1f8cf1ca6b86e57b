// The least a headless frame of the board can do and still earn what the game earns: the pets'
// payout timers, the decimal arithmetic of the payouts, the automatic merge's countdown and the
// clocks. Nothing is drawn, saved or animated. Taken from the board as it stands, it ends any
// number of hours with the coins the game ends them with (the board must be one that does not
// change by itself: no pairs, no arrivals).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "game/board/GamePlayMerge.h"

namespace bench {

class FloorProbe {
public:
    FloorProbe(const GamePlayMerge& board, std::string cash);

    void frame(float dt);
    const std::string& cash() const { return cash_; }

private:
    struct Earner {
        std::string payout;  // ten times the pet's coin value, paid every five seconds
        float timer;
    };

    std::vector<Earner> earners_;
    std::string cash_;
    float autoMergeCountDown_ = 0.0f;
    // The board does not change, so whether it holds a pair is known once.
    bool boardHasPair_ = false;
    double wallRemainder_ = 0.0;
    // Its own fixed clock, so a probe run beside the game leaves the game's time alone.
    qm::Clock clock_;
};

}  // namespace bench
