// qm_dayrun FOLDER [HOURS] [--floor]: plays HOURS (default 24) of game time headless at 60 frames a
// second on a board with every tile full, its store in FOLDER, and prints the coins it ends with.
// Timed as a whole process, on a disk and on a RAM disk, it shows what saving costs. With --floor
// the floor probe plays the same hours on the same board instead of the game: the coins are the
// same, and the two times side by side are the frame against its floor.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "bench/BenchGame.h"
#include "bench/FloorProbe.h"
#include "engine/base/NumberParse.h"
#include "game/player/GameUserData.h"

int main(int argc, char** argv) {
    const bool floor = argc >= 3 && std::strcmp(argv[argc - 1], "--floor") == 0;
    const int positional = argc - (floor ? 1 : 0);
    if (positional < 2 || positional > 3) {
        std::fprintf(stderr, "usage: qm_dayrun FOLDER [HOURS] [--floor]\n");
        return 2;
    }
    const std::optional<int> hours = positional == 3 ? qm::parseIntStrict(argv[2]) : std::optional<int>(24);
    if (!hours || *hours <= 0) {
        std::fprintf(stderr, "qm_dayrun: HOURS must be a positive whole number\n");
        return 2;
    }
    BenchGame game{std::filesystem::path(argv[1])};
    if (!game.ready()) {
        std::fprintf(stderr, "qm_dayrun: no playing board: the asset pack %s is incomplete\n",
                     QM_ASSET_PACK_DIR);
        return 1;
    }
    game.fillWithoutPairs();
    GameUserData* user = GameUserData::getShareGameUserData();
    const int frames = static_cast<int>(*hours * 3600.0 / BenchGame::kFrame + 0.5);
    if (floor) {
        bench::FloorProbe probe(*game.board(), user->getCash());
        for (int i = 0; i < frames; ++i) {
            probe.frame(BenchGame::kFrame);
        }
        std::printf("qm_dayrun --floor: %d frames, coins %s\n", frames, probe.cash().c_str());
        return 0;
    }
    const int ran = game.runner().step(frames, BenchGame::kFrame);
    std::printf("qm_dayrun: %d frames, %.0f s of game time, coins %s\n", ran, game.runner().getVirtualTime(),
                user->getCash().c_str());
    return 0;
}
