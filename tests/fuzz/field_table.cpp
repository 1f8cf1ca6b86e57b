// The field table as GameData reads it from data/tile_open_number.csv, then the open number of each
// cell of the board and of positions beside it.
#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "game/tables/GameData.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

namespace {

// The board is 10 x 10; one more row and column on each side are asked for too.
constexpr int kFirst = -1;
constexpr int kLast = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment;
    environment.write("data/tile_open_number.csv", data, size);
    const qm::fuzz::FuzzGameSession session;
    GameData& tables = *GameData::getShareGameData();
    for (int y = kFirst; y <= kLast; ++y) {
        for (int x = kFirst; x <= kLast; ++x) {
            tables.fnGetTileOpenNumberAtMapPos(qm::Vec2(static_cast<float>(x), static_cast<float>(y)));
        }
    }
    tables.fnTileOpenNumberDestroy();
    return 0;
}
