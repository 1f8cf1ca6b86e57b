// The board's save string under "SaveData": one "cell!pet!timer" entry per open cell with a pet,
// joined by "#", written after every change of the board and read once when the map is built.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/base/NumberParse.h"
#include "game/board/GamePlayMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"

namespace {

// The board has 10 x 10 cells: an entry for another cell matches none and is dropped. A saved coin
// timer lies between 0 and 5 s; one outside keeps its pet and is clamped (0 pays on the first tick).
constexpr int kCellIndexMax = 99;
constexpr int kTimerMin = 0;
constexpr int kTimerMax = 5;

// Splits at the separator; empty pieces are kept (the caller decides).
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace

std::string GamePlayMerge::fnMergeBoardSaveString() const {
    std::string save;
    for (const auto& cell : tileInfoList_) {
        if (!cell->tileNode || !cell->pet) {
            continue;
        }
        char entry[48];
        std::snprintf(entry, sizeof entry, "%d!%d!%d", cell->cellIndex, static_cast<int>(cell->pet->number),
                      static_cast<int>(cell->coinTimer));
        if (!save.empty()) {
            save += '#';
        }
        save += entry;
    }
    return save;
}

void GamePlayMerge::fnMergeBoardSave() {
    GameUserData::getShareGameUserData()->fnMergeSaveData(fnMergeBoardSaveString());
    fnAutoMergeArm();
}

void GamePlayMerge::fnMergeBoardLoad() {
    fnMergeBoardLoadString(GameUserData::getShareGameUserData()->fnMergeLoadData());
}

void GamePlayMerge::fnMergeBoardLoadString(const std::string& save) {
    if (save.empty()) {
        return;
    }
    GameData* data = GameData::getShareGameData();
    for (std::string_view entry : split(save, '#')) {
        if (entry.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = split(entry, '!');
        if (fields.size() < 3) {
            continue;
        }
        const int cellIndex = qm::parseIntLenient(fields[0]);
        const int petNumber = qm::parseIntLenient(fields[1]);
        const int timer = std::clamp(qm::parseIntLenient(fields[2]), kTimerMin, kTimerMax);
        if (cellIndex < 0 || cellIndex > kCellIndexMax) {
            continue;
        }
        tagMERGETILEINFO* cell = nullptr;
        for (const auto& candidate : tileInfoList_) {
            if (candidate->tileNode && candidate->cellIndex == cellIndex) {
                cell = candidate.get();
                break;
            }
        }
        if (!cell) {
            continue;
        }
        tagPETDATA* pet = data->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(petNumber));
        if (!pet) {
            continue;
        }
        cell->pet = pet;
        cell->fnPetRebuild();
        cell->coinTimer = static_cast<float>(timer);
        GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
        fnAddCashExpress(cell);
    }
}
