#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "tests/support/GameHarness.h"

namespace qm::test {

// How a board test's player starts: a returning player with the tutorial done, a number of opened
// tiles, the cash and, optionally, a stored board, the highest pet discovered and the time the board
// was last saved.
struct BoardStart {
    int openTiles = 0;
    std::optional<std::string> saveData;
    bool tutorialFinished = true;
    std::uint32_t seed = 1;
    std::int64_t startTime = HarnessOptions().startTime;
    std::string cash = "600";
    std::string exp = "0";
    std::optional<int> maximumPet;
    // Saved at the start time: there is no time away to credit.
    bool savedAtStart = false;
    std::string assetRoot = HarnessOptions().assetRoot;
    // Whether the HUD's arrival gauge brings pets. Board tests keep it still so that only the pets
    // they place stand on the board.
    bool arrivals = false;
};

inline BoardStart withTiles(int openTiles, std::optional<std::string> saveData = std::nullopt) {
    BoardStart start;
    start.openTiles = openTiles;
    start.saveData = std::move(saveData);
    return start;
}

// A player with the opened tiles, the cash and the pets up to maximumPet discovered, whose board was
// last saved at the start time.
inline BoardStart noTimeAway(int openTiles, std::string cash, int maximumPet) {
    BoardStart start;
    start.openTiles = openTiles;
    start.cash = std::move(cash);
    start.maximumPet = maximumPet;
    start.savedAtStart = true;
    return start;
}

inline HarnessOptions boardOptions(const BoardStart& start) {
    HarnessOptions options;
    options.seed = start.seed;
    options.startTime = start.startTime;
    options.assetRoot = start.assetRoot;
    options.presetStore = [start](SettingsStore& store) {
        store.setBoolForKey("UserFirstSetting", true);
        store.setBoolForKey("Sound", true);
        store.setIntegerForKey("OpenTileNumber", start.openTiles);
        store.setStringForKey("Cash", start.cash);
        store.setStringForKey("EXP", start.exp);
        store.setIntegerForKey("PetNumber", 1);
        if (start.tutorialFinished) {
            store.setIntegerForKey("Tutorial", 10000);
        }
        if (start.saveData) {
            store.setStringForKey("SaveData", *start.saveData);
        }
        if (start.maximumPet) {
            store.setIntegerForKey("MaximumPet", *start.maximumPet);
        }
        if (start.savedAtStart) {
            store.setIntegerForKey("SaveTime", static_cast<int>(start.startTime));
        }
    };
    return options;
}

// Boots the real game to the playing board. Tests reach cells by map position and touch them at
// their tiles' world positions.
class BoardFixture {
public:
    explicit BoardFixture(const BoardStart& start = {}) : initial(start), harness(boardOptions(start)) {
        harness.bootToPlay();
        if (!start.arrivals) {
            holdArrivals();
        }
    }

    GameUIMerge* hud() const { return GameUIMgr::getShareGameUIMgr()->getGameUIMerge(); }
    // Puts the next arrival out of reach of any test.
    void holdArrivals() const {
        if (GameUIMerge* merge = hud()) {
            merge->setArrivalElapsedTime(-1.0e9f);
        }
    }

    GamePlayMerge& board() const { return *harness.board(); }
    GameBase& root() const { return harness.root(); }
    tagMERGETILEINFO* cell(int x, int y) const {
        return board().fnFindTileInfoAtMapPos(Vec2(static_cast<float>(x), static_cast<float>(y)));
    }
    Vec2 cellWorld(const tagMERGETILEINFO* c) const { return board().fnCellWorldPosition(c); }
    Vec2 cellWorld(int x, int y) const { return cellWorld(cell(x, y)); }
    // Where a pet stands on its tile when it is not held: centred across the tile, a fifth of its
    // height up.
    static Vec2 petRest(const tagMERGETILEINFO* c) {
        const Size tile = c->tileNode->getContentSize();
        return Vec2(tile.width / 2.0f, tile.height * 0.2f);
    }
    static tagPETDATA* pet(int number) {
        return GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
    }
    int petAt(int x, int y) const {
        const tagMERGETILEINFO* c = cell(x, y);
        return c ? c->fnPetNumber() : -2;
    }
    // Puts the pet on the cell as the board shows it; nothing is saved or counted.
    static void place(tagMERGETILEINFO* target, int number) {
        target->pet = pet(number);
        ASSERT_NE(target->pet, nullptr) << number;
        target->fnPetRebuild();
    }
    // Open cells, in board order.
    std::vector<tagMERGETILEINFO*> openCells() const { return board().fnOpenCells(); }
    int effects(const std::string& name) const {
        int count = 0;
        for (const AudioCall& call : harness.audio().callsOf(AudioOp::PlayEffect)) {
            count += call.path == name + ".ogg" ? 1 : 0;
        }
        return count;
    }
    const std::vector<int>& popups() const { return harness.popupStack(); }
    SettingsStore& store() const { return harness.store(); }
    static std::string cash() { return GameUserData::getShareGameUserData()->getCash(); }

    const BoardStart initial;
    GameHarness harness;
};

}  // namespace qm::test
