// The board's frame: its tick with every tile open and full of pets, the whole game frame around it,
// and a cascade of automatic merges (each merge saves the board).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchGame.h"

namespace {

constexpr float kFrame = BenchGame::kFrame;

// A game without its board (no asset pack found) measures nothing.
bool ready(const BenchGame& game, benchmark::State& state) {
    if (!game.ready()) {
        state.SkipWithError("no playing board: the asset pack " QM_ASSET_PACK_DIR " is incomplete");
        return false;
    }
    return true;
}

void BM_BoardTickFullBoard(benchmark::State& state) {
    BenchGame game;
    if (!ready(game, state)) {
        return;
    }
    game.fillWithoutPairs();
    GamePlayMerge* board = game.board();
    for (auto _ : state) {
        board->fnTick(kFrame);
    }
    state.counters["cells"] = static_cast<double>(game.openCells().size());
}
BENCHMARK(BM_BoardTickFullBoard);

void BM_GameFrameFullBoard(benchmark::State& state) {
    BenchGame game;
    if (!ready(game, state)) {
        return;
    }
    game.fillWithoutPairs();
    for (auto _ : state) {
        game.runner().step(1, kFrame);
    }
    state.counters["cells"] = static_cast<double>(game.openCells().size());
}
BENCHMARK(BM_GameFrameFullBoard);

// Every tick merges one pair (the countdown is made to run out), so each frame pays for a merge:
// grouping, the rebuilt pet, its effect and the board save.
void BM_BoardTickAutoMergeCascade(benchmark::State& state) {
    BenchGame game;
    if (!ready(game, state)) {
        return;
    }
    GamePlayMerge* board = game.board();
    std::int64_t merges = 0;
    for (auto _ : state) {
        if (!board->fnAutoMergeCheck()) {
            state.PauseTiming();
            game.fillWith(1);
            state.ResumeTiming();
        }
        board->setAutoMergeCountDown(kFrame / 2.0f);
        board->fnTick(kFrame);
        ++merges;
    }
    state.counters["merges"] = static_cast<double>(merges);
}
BENCHMARK(BM_BoardTickAutoMergeCascade);

}  // namespace
