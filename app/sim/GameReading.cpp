/*
 * Copies the running game's state into plain fields in two stages: the counts, whose reading also
 * checks that the game's objects exist, then the coin and experience amounts.
 */
#include "app/sim/GameReading.h"

#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"

bool GameReading::readCounts() {
    GameBase* root = GameBase::getShareGameBase();
    GameUserData* user = GameUserData::getShareGameUserData();
    GameData* data = GameData::getShareGameData();
    // Checked before any field is written, so a failed reading leaves the earlier values as they
    // were.
    if (root == nullptr || root->getGamePlayMerge() == nullptr || user == nullptr || data == nullptr) {
        return false;
    }
    const tagLEVELDATA* row = data->fnCurrentLevel();
    // Level 0 stands for no current level row.
    level = row != nullptr ? row->level : 0;
    openTiles = user->getOpenTileNumber();
    qm::SettingsStore& store = qm::SettingsStore::shared();
    highestPet = store.getIntegerForKey("MaximumPet");
    purchases = store.getIntegerForKey("BuyPetCumulativeNumber");
    merges = store.getIntegerForKey("Achievement_2_Count");
    return true;
}

bool GameReading::read() {
    // Must come first: its null checks cover the pointers used below without another test.
    if (!readCounts()) {
        return false;
    }
    GameUserData* user = GameUserData::getShareGameUserData();
    coins = user->getCash();
    coinsPerSecond = GameBase::getShareGameBase()->fnGetCoinsPerSecond();
    exp = user->getEXP();
    return true;
}
