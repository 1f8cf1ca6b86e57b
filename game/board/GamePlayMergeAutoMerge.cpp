// Automatic merges: one second after the board holds a pair, the lowest pet number with a pair
// merges two of its cells, chosen at random, one pair at a time.
#include <algorithm>
#include <memory>
#include <vector>

#include "game/board/GamePlayMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"

namespace {

// Seconds between noticing a pair and merging it.
constexpr float kAutoMergeDelay = 1.0f;
constexpr int kMissionMerge = 3;
constexpr int kAchievementMerge = 2;

bool hasPair(const std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>>& groups) {
    return std::any_of(groups.begin(), groups.end(),
                       [](const auto& group) { return group->cells.size() >= 2; });
}

}  // namespace

std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>> GamePlayMerge::fnAutoMergeGroups(bool forHint) const {
    std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>> groups;
    for (const auto& cell : tileInfoList_) {
        if (cell->pet == nullptr) {
            continue;
        }
        const int number = cell->fnPetNumber();
        if (number == kPetInert || number == kPetHighest || number == kPetGiftBox) {
            continue;
        }
        if (!forHint && (cell->busy || cell.get() == draggedCell_)) {
            continue;
        }
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [number](const auto& group) { return group->petNumber == number; });
        if (found == groups.end()) {
            auto group = std::make_unique<tagTILE_CLASSIFICATION>();
            group->petNumber = static_cast<ePET_NUMBER>(number);
            groups.push_back(std::move(group));
            found = groups.end() - 1;
        }
        (*found)->cells.push_back(cell.get());
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a->petNumber < b->petNumber; });
    return groups;
}

bool GamePlayMerge::fnAutoMergeCheck() {
    return hasPair(fnAutoMergeGroups(false));
}

void GamePlayMerge::fnAutoMergeStart() {
    const auto groups = fnAutoMergeGroups(false);
    for (const auto& group : groups) {
        if (group->cells.size() < 2) {
            continue;
        }
        const std::vector<int> order = GameMath::fnRandomNumber(0, static_cast<int>(group->cells.size()) - 1);
        if (order.size() >= 2) {
            fnAutoMerge(group->cells[static_cast<std::size_t>(order[0])],
                        group->cells[static_cast<std::size_t>(order[1])]);
        }
        break;
    }
    fnFullSlotCheck();
}

void GamePlayMerge::fnAutoMerge(tagMERGETILEINFO* first, tagMERGETILEINFO* second) {
    if (first == nullptr || second == nullptr || first == second || first->pet == nullptr) {
        fnAutoMergeArm();
        return;
    }
    tagPETDATA* next = GameData::getShareGameData()->fnFindPetDataAtIndex(
        static_cast<ePET_NUMBER>(first->fnPetNumber() + 1));
    if (next == nullptr) {
        return;
    }
    first->pet = next;
    fnDiscoverPet(next);
    GameUserData::getShareGameUserData()->fnUpgradeEXP(next->mergeEXP);
    first->fnPetRebuild();
    fnAchievementCountUpdateAtPet(next);
    GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
    if (first->petSkeleton) {
        fnAddCashExpress(first);
    }
    first->fnTileEffect();
    second->fnPetClear();
    fnDailyMissionConditionCountUpdata(kMissionMerge, 1);
    fnAchievementCountUpdate(kAchievementMerge, 1);
    fnMergeBoardSave();
}

void GamePlayMerge::fnAutoMergeArm() {
    if (autoMergeCountDown_ <= 0.0f && fnAutoMergeCheck()) {
        autoMergeCountDown_ = kAutoMergeDelay;
    }
}

bool GamePlayMerge::fnAutoMergeCountDown(float dt) {
    if (autoMergeCountDown_ > 0.0f && autoMergeCountDown_ - dt <= 0.0f) {
        autoMergeCountDown_ = 0.0f;
        fnAutoMergeStart();
        return true;
    }
    if (autoMergeCountDown_ > 0.0f) {
        autoMergeCountDown_ -= dt;
        return true;
    }
    fnAutoMergeArm();
    return false;
}
