/*
 * Checks the rules a long run must keep and stops it with an error text at the first one broken.
 * Checks by the second and minute watch the running game for stuck popups, impossible coins, pets
 * on closed cells and too many arrivals. Around each close, a snapshot of coins, EXP, tiles and
 * pets is taken first, then compared with the store and, after the next launch, with the game
 * itself. The day's check compares running totals and memory with those kept from earlier days.
 * The calls must come in that order, since each compares with what an earlier one stored.
 */
#include "app/sim/SoakWatch.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/core/GameBase.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"

namespace {

// Map positions run from 0 to 9 on both axes.
constexpr int kMapSide = 10;
// A popup the player has stopped using is answered within a second or two; opening and closing
// animations take a little more.
constexpr double kLongestPopupSeconds = 15.0;
// Growth of up to 5 percent over day 1 passes: from 100000 KiB, anything up to 105000 KiB.
constexpr double kMemoryGrowth = 1.05;

// Amounts are text, so this rejects an empty string, a minus sign, a decimal point and an exponent
// alike.
bool isWholeNumber(const std::string& amount) {
    return !amount.empty() && amount.find_first_not_of("0123456789") == std::string::npos;
}

// The shortest time the gauge can take to bring a pet: the shortest period of any pet the gauge may
// bring next, halved by the fast-arrival buff.
int shortestGauge() {
    // Zero means no pet looked at yet. Halving drops the remainder, so a period of 5 counts as 2,
    // and the clamp keeps a period of 1 from becoming 0, which would later divide by zero.
    int shortest = 0;
    for (const tagPETDATA* pet : GameData::getShareGameData()->fnGetPetData()) {
        const int period = std::max(1, std::max(1, pet->arrivalPeriod) / 2);
        shortest = shortest == 0 ? period : std::min(shortest, period);
    }
    return std::max(1, shortest);
}

int arrivalsToday() {
    return qm::SettingsStore::shared().getIntegerForKey("DailyMission_4_Count");
}

}  // namespace

// The second field of statm is the resident size in pages, counted here as 4 KiB each: 25000 pages
// give 100000 KiB. An unreadable file gives 0.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) {
        return 0;
    }
    return resident * 4;
}

// Takes the reading and the pet number on each open cell, keyed by map position, with 0 for an
// empty cell. When the game can't be read, the pets of the previous snapshot stay.
bool SoakWatch::Shown::read() {
    if (!reading.read()) {
        return false;
    }
    pets.clear();
    for (const tagMERGETILEINFO* cell : GameBase::getShareGameBase()->getGamePlayMerge()->fnOpenCells()) {
        pets[{cell->mapPos.x, cell->mapPos.y}] = cell->fnPetNumber();
    }
    return true;
}

// A minute without a readable game passes and leaves the last minute's values as they were, so the
// next comparison spans the gap.
bool SoakWatch::everyMinute(std::string& error) {
    GameReading reading;
    if (!reading.read()) {
        return true;
    }
    if (!isWholeNumber(reading.coins)) {
        error = qm::format("coins are \"%s\"", reading.coins.c_str());
        return false;
    }
    // A result of 2 means the first amount is the smaller one. Falling coins are accepted only if
    // the purchases or the open tiles changed since the last minute: 500 to 400 with both
    // unchanged fails.
    if (haveMinute_ && GameMath::fnTextNumberNegativeCheck(reading.coins, lastMinute_.coins) == 2 &&
        reading.purchases == lastMinute_.purchases && reading.openTiles == lastMinute_.openTiles) {
        error = qm::format("coins fell from %s to %s with no purchase and no new tile",
                           lastMinute_.coins.c_str(), reading.coins.c_str());
        return false;
    }
    // Walks all map positions, not just the open cells, because a pet on a closed cell is what it
    // looks for. Positions without a cell are skipped.
    GamePlayMerge* board = GameBase::getShareGameBase()->getGamePlayMerge();
    for (int x = 0; x < kMapSide; ++x) {
        for (int y = 0; y < kMapSide; ++y) {
            const tagMERGETILEINFO* cell =
                board->fnFindTileInfoAtMapPos(qm::Vec2(static_cast<float>(x), static_cast<float>(y)));
            if (cell != nullptr && cell->pet != nullptr && !cell->fnIsOpen()) {
                error = qm::format("a pet stands on the closed cell %d,%d", x, y);
                return false;
            }
        }
    }
    const int arrivals = arrivalsToday();
    // The count starts again with each day.
    const int arrived = arrivals >= arrivalsSeen_ ? arrivals - arrivalsSeen_ : arrivals;
    // Stored even when no earlier minute is there to compare with, so the next minute counts from
    // here.
    arrivalsSeen_ = arrivals;
    if (haveMinute_) {
        const int shortest = shortestGauge();
        // The division gives the full gauges that fit in a minute, and the extra one allows for a
        // gauge already partly filled when it began. With 7 s, 60 / 7 + 1 allows 9 arrivals.
        if (arrived > 60 / shortest + 1) {
            error = qm::format("%d pets arrived in a minute with a gauge of %d s", arrived, shortest);
            return false;
        }
    }
    lastMinute_ = reading;
    haveMinute_ = true;
    return true;
}

// The time starts again whenever the top popup changes or the player acts, so only an untouched
// popup ages. Zero means no popup. One first seen at second 100 passes at 115 and fails at 116.
bool SoakWatch::everySecond(double now, int topPopup, bool playerActed, std::string& error) {
    if (topPopup != topPopup_ || playerActed) {
        topPopup_ = topPopup;
        topSince_ = now;
        return true;
    }
    if (topPopup != 0 && now - topSince_ > kLongestPopupSeconds) {
        error = qm::format("popup %d has been open for %.0f s", topPopup, now - topSince_);
        return false;
    }
    return true;
}

// Must run while the game is still open, as the later checks compare with this snapshot. Clearing
// the minute and the popup keeps time away from being judged as a minute of play or as a popup
// left open.
void SoakWatch::beforeClose() {
    beforeClose_.read();
    haveMinute_ = false;
    topPopup_ = 0;
}

// Compares coins and EXP as text, so the store must hold exactly the digits the game showed, not
// just an equal value.
bool SoakWatch::afterClose(std::string& error) const {
    qm::SettingsStore& store = qm::SettingsStore::shared();
    const GameReading& shown = beforeClose_.reading;
    if (store.getStringForKey("Cash") != shown.coins || store.getStringForKey("EXP") != shown.exp ||
        store.getIntegerForKey("OpenTileNumber") != shown.openTiles) {
        error = qm::format("the store holds %s coins, %s EXP, %d tiles; the game showed %s, %s, %d",
                           store.getStringForKey("Cash").c_str(), store.getStringForKey("EXP").c_str(),
                           store.getIntegerForKey("OpenTileNumber"), shown.coins.c_str(), shown.exp.c_str(),
                           shown.openTiles);
        return false;
    }
    return true;
}

bool SoakWatch::afterRestart(std::string& error) const {
    Shown again;
    if (!again.read()) {
        error = "no board after the restart";
        return false;
    }
    // Time away may add coins, never take them, and may bring basic pets to cells that were empty.
    bool samePets = again.pets.size() == beforeClose_.pets.size();
    // Equal counts and every earlier cell found again mean the same set of open cells. A cell
    // going from 0 to 3 passes, one going from 3 to 4 or from 3 to 0 fails.
    for (const auto& [cell, pet] : beforeClose_.pets) {
        const auto now = again.pets.find(cell);
        samePets = samePets && now != again.pets.end() && (now->second == pet || pet == 0);
    }
    // Coins may only stay or grow while away, but EXP and open tiles must match exactly.
    if (GameMath::fnTextNumberNegativeCheck(again.reading.coins, beforeClose_.reading.coins) == 2 ||
        again.reading.exp != beforeClose_.reading.exp ||
        again.reading.openTiles != beforeClose_.reading.openTiles || !samePets) {
        error = qm::format(
            "after the restart: %s coins, %s EXP, %d tiles, %zu cells; before: %s, %s, %d, %zu",
            again.reading.coins.c_str(), again.reading.exp.c_str(), again.reading.openTiles,
            again.pets.size(), beforeClose_.reading.coins.c_str(), beforeClose_.reading.exp.c_str(),
            beforeClose_.reading.openTiles, beforeClose_.pets.size());
        return false;
    }
    return true;
}

// Merges, purchases and time away are totals of the whole run, so a day's share is the difference
// from the totals kept at the previous day's end.
bool SoakWatch::endOfDay(int day, const SimulationSummary& run, std::string& error) {
    const long kib = residentKiB();
    const std::string& away = run.flows.total(CashFlow::TimeAway);
    std::printf("soak: day %d done, resident %ld KiB, %d merges, %d purchases, %s coins from time away\n",
                day, kib, run.end.merges - mergesBefore_, run.end.purchases - purchasesBefore_,
                GameMath::fnTextNumberCalculator(away, awayBefore_, CALC_SUBTRACT).c_str());
    // Flushed so the day's line appears at once even when the output goes to a pipe or a file,
    // where it would otherwise wait in the buffer.
    std::fflush(stdout);
    const bool played = run.end.merges > mergesBefore_ && run.end.purchases > purchasesBefore_;
    // Day 1 is exempt from the time away check because the first close comes at its end, before
    // any time away was credited.
    if (!played || (day > 1 && away == awayBefore_)) {
        error = qm::format("day %d had no %s", day,
                           run.end.merges == mergesBefore_         ? "merge"
                           : run.end.purchases == purchasesBefore_ ? "purchase"
                                                                   : "time away credited");
        return false;
    }
    mergesBefore_ = run.end.merges;
    purchasesBefore_ = run.end.purchases;
    awayBefore_ = away;
    if (day == 1) {
        // Later days are measured against day 1 and not against the day before, so slow growth
        // adds up until it crosses the limit.
        firstDayKiB_ = kib;
        return true;
    }
    if (static_cast<double>(kib) > static_cast<double>(firstDayKiB_) * kMemoryGrowth) {
        error = qm::format("resident size %ld KiB on day %d, %ld KiB on day 1", kib, day, firstDayKiB_);
        return false;
    }
    return true;
}
