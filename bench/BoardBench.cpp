// The board's frame: its tick with every tile open and full of pets, the whole game frame around it
// (the steady frame: nothing can merge, no popup, nothing arrives), the floor that frame is held
// against, and a cascade of automatic merges (each merge saves the board).
//
// Instructions a frame: bench/frame-instructions.sh runs the steady frame and the floor probe under
// callgrind, collecting only the calls of steadyFrame and floorFrame, and divides by the iterations.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>

#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"
#include "bench/FloorProbe.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"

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

// Past the frames in which the full board's pets are built and their first payouts made.
void settle(BenchGame& game) {
    game.fillWithoutPairs();
    game.runner().step(600, kFrame);
}

[[gnu::noinline]] void steadyFrame(BenchGame& game) {
    game.runner().step(1, kFrame);
}

[[gnu::noinline]] void floorFrame(bench::FloorProbe& probe) {
    probe.frame(kFrame);
}

double threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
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

// The steady headless frame, and the heap allocations it makes.
void BM_GameFrameFullBoard(benchmark::State& state) {
    BenchGame game;
    if (!ready(game, state)) {
        return;
    }
    settle(game);
    const std::uint64_t allocationsBefore = bench::allocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        steadyFrame(game);
        ++frames;
    }
    const std::uint64_t allocations = bench::allocationCount() - allocationsBefore;
    state.counters["cells"] = static_cast<double>(game.openCells().size());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["popup_open"] = GamePopupMgr::getShareGamePopupMgr()->fnIsPopupOpen() ? 1 : 0;
}
BENCHMARK(BM_GameFrameFullBoard);

void BM_FloorProbeFullBoard(benchmark::State& state) {
    BenchGame game;
    if (!ready(game, state)) {
        return;
    }
    settle(game);
    bench::FloorProbe probe(*game.board(), GameUserData::getShareGameUserData()->getCash());
    for (auto _ : state) {
        floorFrame(probe);
    }
}
BENCHMARK(BM_FloorProbeFullBoard);

// The steady frame against its floor, side by side in blocks of a game second, so a load on the
// machine weighs on both alike: `ratio` is the game's CPU time a frame over the probe's.
void BM_GameFrameOverFloor(benchmark::State& state) {
    BenchGame game;
    if (!ready(game, state)) {
        return;
    }
    settle(game);
    bench::FloorProbe probe(*game.board(), GameUserData::getShareGameUserData()->getCash());
    constexpr int kBlock = 60;
    double gameNs = 0.0;
    double floorNs = 0.0;
    for (auto _ : state) {
        double start = threadCpuNanoseconds();
        for (int i = 0; i < kBlock; ++i) {
            steadyFrame(game);
        }
        gameNs += threadCpuNanoseconds() - start;
        start = threadCpuNanoseconds();
        for (int i = 0; i < kBlock; ++i) {
            floorFrame(probe);
        }
        floorNs += threadCpuNanoseconds() - start;
    }
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.counters["game_ns"] = gameNs / frames;
    state.counters["floor_ns"] = floorNs / frames;
    state.counters["ratio"] = floorNs > 0.0 ? gameNs / floorNs : 0.0;
}
BENCHMARK(BM_GameFrameOverFloor);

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
