// The level table as GameData reads it from data/leveldata.csv, then the current level and the EXP
// still needed for players of several amounts of EXP.
#include <cstddef>
#include <cstdint>

#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment;
    environment.write("data/leveldata.csv", data, size);
    const qm::fuzz::FuzzGameSession session;
    GameData& tables = *GameData::getShareGameData();
    GameUserData& user = *GameUserData::getShareGameUserData();
    for (const char* exp : {"0", "1", "99", "100", "12345", "99999999999999999999999999999999", ""}) {
        user.setEXP(exp);
        tables.fnCurrentLevel();
        tables.fnCurrentNeedEXPLevel();
    }
    return 0;
}
