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

// A group exists as soon as one cell is in it, so having groups is not enough: pets 1, 2 and 3
// once each give three groups and no pair.
bool hasPair(const std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>>& groups) {
    return std::any_of(groups.begin(), groups.end(),
                       [](const auto& group) { return group->cells.size() >= 2; });
}

// The pet number under which the cell is grouped, or 0 when it takes no part (forHint: busy and
// dragged cells take part too).
int partOf(const tagMERGETILEINFO& cell, const tagMERGETILEINFO* dragged, bool forHint) {
    if (cell.pet == nullptr) {
        return 0;
    }
    const int number = cell.fnPetNumber();
    if (number == GamePlayMerge::kPetInert || number == GamePlayMerge::kPetHighest ||
        number == GamePlayMerge::kPetGiftBox) {
        return 0;
    }
    if (!forHint && (cell.busy || &cell == dragged)) {
        return 0;
    }
    return number;
}

}  // namespace

// A group is opened when its first cell turns up and holds plain pointers to cells owned by
// tileInfoList_. Pets 3, 1, 3 give a group for 3 with two cells, then one for 1; the sort puts 1
// in front, and fnAutoMergeStart relies on that order to meet the lowest pair first.
std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>> GamePlayMerge::fnAutoMergeGroups(bool forHint) const {
    std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>> groups;
    for (const auto& cell : tileInfoList_) {
        const int number = partOf(*cell, draggedCell_, forHint);
        if (number == 0) {
            continue;
        }
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [number](const auto& group) { return group->petNumber == number; });
        if (found == groups.end()) {
            auto group = std::make_unique<tagTILE_CLASSIFICATION>();
            group->petNumber = static_cast<ePET_NUMBER>(number);
            groups.push_back(std::move(group));
            // push_back may move the vector's storage, so the iterator is taken anew before it is
            // used.
            found = groups.end() - 1;
        }
        (*found)->cells.push_back(cell.get());
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a->petNumber < b->petNumber; });
    return groups;
}

// Rebuilds the groups when version_ differs from the one they were built for. The reference is to
// the member itself, so a later rebuild replaces what the caller sees.
const std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>>& GamePlayMerge::fnAutoMergeCurrentGroups() {
    if (autoMergeGroupsVersion_ != version_.value()) {
        autoMergeGroups_ = fnAutoMergeGroups(false);
        autoMergeGroupsVersion_ = version_.value();
    }
    return autoMergeGroups_;
}

bool GamePlayMerge::fnAutoMergeCheck() {
    return hasPair(fnAutoMergeCurrentGroups());
}

void GamePlayMerge::fnAutoMergeStart() {
    // The pair is chosen before the merge changes the board (and so the groups).
    tagMERGETILEINFO* first = nullptr;
    tagMERGETILEINFO* second = nullptr;
    for (const auto& group : fnAutoMergeCurrentGroups()) {
        if (group->cells.size() < 2) {
            continue;
        }
        const std::vector<int> order = GameMath::fnRandomNumber(0, static_cast<int>(group->cells.size()) - 1);
        if (order.size() >= 2) {
            first = group->cells[static_cast<std::size_t>(order[0])];
            second = group->cells[static_cast<std::size_t>(order[1])];
        }
        // The break stands outside the size check: too few indices end the search without a merge
        // instead of trying a higher pet.
        break;
    }
    if (first != nullptr) {
        fnAutoMerge(first, second);
    }
    fnFullSlotCheck();
}

// The first cell takes the result and the second is emptied: two pets 4 leave one pet 5 in first.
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
    // Saved after the second cell is cleared, so the string holds the finished board. The save
    // also calls fnAutoMergeArm, which starts the wait for the next pair.
    fnMergeBoardSave();
}

void GamePlayMerge::fnAutoMergeArm() {
    // A running countdown is left alone, so further board changes do not put off a merge that is
    // already waiting.
    if (autoMergeCountDown_ <= 0.0f && fnAutoMergeCheck()) {
        autoMergeCountDown_ = kAutoMergeDelay;
    }
}

// Returns true while the wait runs and on the tick that ends it, false on a tick that starts with
// no wait. With ticks of 0.25 s the wait goes 1.0, 0.75, 0.5, 0.25, and the fourth tick merges.
bool GamePlayMerge::fnAutoMergeCountDown(float dt) {
    if (autoMergeCountDown_ > 0.0f && autoMergeCountDown_ - dt <= 0.0f) {
        // Zeroed before fnAutoMergeStart, because the save inside the merge arms the next wait and
        // fnAutoMergeArm does nothing while the countdown is above zero.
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
