// The time away: the coins the pets earned while the game was closed or in the background, the
// welcome-back popup that announces them, and the basic pets that arrived meanwhile.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "game/board/GamePlayMerge.h"
#include "game/player/GameUserData.h"
#include "game/player/Saturating.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"

namespace {

// Away, a pet earns its coin value once per this many seconds: a tenth of its doubled rate in play.
constexpr std::int64_t kSecondsPerPeriod = 5;

}  // namespace

void GamePlayMerge::fnUpdateAsTimePasses(bool showPopup) {
    if (!fnTutorialFinished()) {
        return;
    }
    GameUserData* user = GameUserData::getShareGameUserData();
    const std::int64_t away = fnSecondsAway();
    const std::string earnings = fnTimeAwayEarnings(away);
    user->fnUpdateCash(earnings, true, CashFlow::TimeAway);
    if (showPopup) {
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupWelcome(earnings);
    }
    user->fnMergeTimeSave();
    fnTimeAwayArrivals(away);
}

std::int64_t GamePlayMerge::fnSecondsAway() {
    // A profile that never saved the board (or holds a time before the epoch) has no time away.
    const std::int64_t saved = GameUserData::getShareGameUserData()->fnLastMergeSaveTime();
    if (saved <= 0) {
        return 0;
    }
    return std::max<std::int64_t>(0, saturating::subtract(qm::Clock::shared().now(), saved));
}

std::string GamePlayMerge::fnTimeAwayEarnings(std::int64_t secondsAway) const {
    const std::string periods = qm::format("%lld", static_cast<long long>(secondsAway / kSecondsPerPeriod));
    std::string earnings = "0";
    for (const auto& cell : tileInfoList_) {
        if (cell->pet != nullptr) {
            earnings = GameMath::fnTextNumberCalculator(
                GameMath::fnTextNumberCalculator(cell->pet->coinValue, periods, CALC_MULTIPLY), earnings,
                CALC_ADD);
        }
    }
    return earnings;
}

void GamePlayMerge::fnTimeAwayArrivals(std::int64_t secondsAway) {
    tagPETDATA* basic = GameData::getShareGameData()->fnFindPetDataAtIndex(
        GameUserData::getShareGameUserData()->getPetNumber());
    // A row without a positive arrival period brings nobody, rather than a pet per free cell at once.
    if (basic == nullptr || basic->arrivalPeriod <= 0) {
        return;
    }
    const auto freeCells = std::count_if(tileInfoList_.begin(), tileInfoList_.end(),
                                         [](const auto& cell) { return cell->fnIsOpen() && !cell->pet; });
    const std::int64_t arrivals = std::min<std::int64_t>(freeCells, secondsAway / basic->arrivalPeriod);
    for (std::int64_t placed = 0; placed < arrivals; ++placed) {
        if (!fnAddPet(basic)) {
            return;
        }
    }
}
