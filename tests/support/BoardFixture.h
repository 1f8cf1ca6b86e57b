#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/board/GamePlayMerge.h"
#include "game/core/GameBase.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "tests/support/GameHarness.h"

namespace qm::test {

// How a board test's player starts: a returning player with the tutorial done, a number of opened
// tiles and, optionally, a stored board.
struct BoardStart {
    int openTiles = 0;
    std::optional<std::string> saveData;
    bool tutorialFinished = true;
    std::uint32_t seed = 1;
};

inline BoardStart withTiles(int openTiles, std::optional<std::string> saveData = std::nullopt) {
    BoardStart start;
    start.openTiles = openTiles;
    start.saveData = std::move(saveData);
    return start;
}

inline HarnessOptions boardOptions(const BoardStart& start) {
    HarnessOptions options;
    options.seed = start.seed;
    options.presetStore = [start](SettingsStore& store) {
        store.setBoolForKey("UserFirstSetting", true);
        store.setBoolForKey("Sound", true);
        store.setIntegerForKey("OpenTileNumber", start.openTiles);
        store.setStringForKey("Cash", "600");
        store.setStringForKey("EXP", "0");
        store.setIntegerForKey("PetNumber", 1);
        if (start.tutorialFinished) {
            store.setIntegerForKey("Tutorial", 10000);
        }
        if (start.saveData) {
            store.setStringForKey("SaveData", *start.saveData);
        }
    };
    return options;
}

// Boots the real game to the playing board. Tests reach cells by map position and touch them at
// their tiles' world positions.
class BoardFixture {
public:
    explicit BoardFixture(const BoardStart& start = {}) : harness(boardOptions(start)) {
        harness.bootToPlay();
    }

    GamePlayMerge& board() const { return *harness.board(); }
    GameBase& root() const { return harness.root(); }
    tagMERGETILEINFO* cell(int x, int y) const {
        return board().fnFindTileInfoAtMapPos(Vec2(static_cast<float>(x), static_cast<float>(y)));
    }
    Vec2 cellWorld(int x, int y) const { return board().fnCellWorldPosition(cell(x, y)); }
    static tagPETDATA* pet(int number) {
        return GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
    }
    int petAt(int x, int y) const {
        const tagMERGETILEINFO* c = cell(x, y);
        return c ? c->fnPetNumber() : -2;
    }
    // Open cells, in board order.
    std::vector<tagMERGETILEINFO*> openCells() const {
        std::vector<tagMERGETILEINFO*> cells;
        for (const auto& c : board().getTileInfoList()) {
            if (c->fnIsOpen()) {
                cells.push_back(c.get());
            }
        }
        return cells;
    }
    int effects(const std::string& name) const {
        int count = 0;
        for (const AudioCall& call : harness.audio().callsOf(AudioOp::PlayEffect)) {
            count += call.path == name + ".ogg" ? 1 : 0;
        }
        return count;
    }
    const std::vector<int>& popups() const { return harness.popupStack(); }
    SettingsStore& store() const { return harness.store(); }

    GameHarness harness;
};

}  // namespace qm::test
