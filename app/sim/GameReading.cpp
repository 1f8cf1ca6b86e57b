/*
 * Takes a snapshot of the running game from its shared root, player data, level table and settings
 * store. The objects are checked before the first field is assigned, so a failed read leaves the
 * earlier values as they were.
 */
#include "app/sim/GameReading.h"

#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"

bool GameReading::read() {
    GameBase* root = GameBase::getShareGameBase();
    GameUserData* user = GameUserData::getShareGameUserData();
    GameData* data = GameData::getShareGameData();
    if (root == nullptr || root->getGamePlayMerge() == nullptr || user == nullptr || data == nullptr) {
        return false;
    }
    coins = user->getCash();
    coinsPerSecond = root->fnGetCoinsPerSecond();
    const tagLEVELDATA* row = data->fnCurrentLevel();
    // Without a row for the current level, the level reads as 0.
    level = row != nullptr ? row->level : 0;
    exp = user->getEXP();
    openTiles = user->getOpenTileNumber();
    qm::SettingsStore& store = qm::SettingsStore::shared();
    highestPet = store.getIntegerForKey("MaximumPet");
    purchases = store.getIntegerForKey("BuyPetCumulativeNumber");
    merges = store.getIntegerForKey("Achievement_2_Count");
    return true;
}
