// qm_dayrun FOLDER [HOURS]: plays HOURS (default 24) of game time headless at 60 frames a second on
// a board with every tile full, its store in FOLDER. Timed as a whole process, on a disk and on a
// RAM disk, it shows what saving costs.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "bench/BenchGame.h"
#include "engine/base/NumberParse.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qm_dayrun FOLDER [HOURS]\n");
        return 2;
    }
    const std::optional<int> hours = argc == 3 ? qm::parseIntStrict(argv[2]) : std::optional<int>(24);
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
    const int frames = game.runner().runFor(*hours * 3600.0, BenchGame::kFrame);
    std::printf("qm_dayrun: %d frames, %.0f s of game time\n", frames, game.runner().getVirtualTime());
    return 0;
}
