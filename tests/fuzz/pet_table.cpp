// The pet table as GameData reads it from data/petdata.csv, then what the game does with its rows:
// each found again by its number, its current price shown, its coins and sale summed, the highest
// discovered pet and the encyclopedia's seen list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment;
    environment.write("data/petdata.csv", data, size);
    const qm::fuzz::FuzzGameSession session;
    GameData& tables = *GameData::getShareGameData();
    const GameUserData& user = *GameUserData::getShareGameUserData();
    for (tagPETDATA* pet : tables.fnGetPetData()) {
        if (tables.fnFindPetDataAtIndex(pet->number) == nullptr) {
            std::abort();
        }
        user.fnGetCashString(pet->fnCurrentPrice());
        GameMath::fnTextNumberCalculator(pet->coinValue, pet->saleValue, CALC_ADD);
    }
    tables.fnMaximumOpenPetData();
    tables.fnEncyclopediaVIewSave();
    return 0;
}
