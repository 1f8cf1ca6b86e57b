/*
 * Copies from the board what the payouts need, then replays them in frame() without reading the
 * board again.
 */
#include "bench/FloorProbe.h"

#include <algorithm>
#include <cmath>

#include "game/board/tagMERGETILEINFO.h"
#include "game/toolkit/GameMath.h"

namespace bench {

FloorProbe::FloorProbe(const GamePlayMerge& board, std::string cash) : cash_(std::move(cash)) {
    clock_.setFixedTime(qm::Clock::shared().now());
    const auto groups = board.fnAutoMergeGroups(false);
    boardHasPair_ =
        std::any_of(groups.begin(), groups.end(), [](const auto& group) { return group->cells.size() >= 2; });
    for (tagMERGETILEINFO* cell : board.fnOpenCells()) {
        // An empty cell counts as inert, so one test skips it and the pet pointer is valid below.
        const int number = cell->pet != nullptr ? cell->fnPetNumber() : GamePlayMerge::kPetInert;
        if (number == GamePlayMerge::kPetInert || number == GamePlayMerge::kPetGiftBox) {
            continue;
        }
        earners_.push_back(
            {GameMath::fnTextNumberCalculator(cell->pet->coinValue, "10", CALC_MULTIPLY), cell->coinTimer});
    }
}

void FloorProbe::frame(float dt) {
    wallRemainder_ += dt;
    // The margin counts a sum that rounding left just under a whole second. A sum of 1.25 advances
    // the clock by 1 and carries 0.25.
    const double whole = std::floor(wallRemainder_ + 1e-9);
    if (whole >= 1.0) {
        clock_.advance(static_cast<std::int64_t>(whole));
        wallRemainder_ -= whole;
    }
    for (Earner& earner : earners_) {
        earner.timer -= dt;
        if (earner.timer <= 0.0f) {
            // Restarts from the full value, dropping any overshoot, so an earner pays at most once
            // a frame.
            earner.timer = tagMERGETILEINFO::kCoinTimerStart;
            cash_ = GameMath::fnTextNumberCalculator(cash_, earner.payout, CALC_ADD);
        }
    }
    if (autoMergeCountDown_ > 0.0f) {
        autoMergeCountDown_ -= dt;
    } else if (boardHasPair_) {
        autoMergeCountDown_ = 1.0f;
    }
}

}  // namespace bench
