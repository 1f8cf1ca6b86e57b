// Ten minutes of headless play on a board with every tile full and the HUD up: payouts every frame
// or so, a pet sold now and then so arrivals and gift boxes come, pairs made so pets merge on their
// own, and popups opened and closed. Every frame's CPU time is recorded (input handled before a
// frame counts with it) and the distribution reported: what a player feels is the worst frame. The
// store's checkpoints come between frames, as in the window, and are not counted in them; their
// number and their longest are reported beside each frame's commit, with any checkpoint that came
// inside a frame's commit (which only a log left without time between frames would get).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/BenchGame.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/popups/GamePopupMgr.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kFrames = 10 * 60 * kFramesPerSecond;
constexpr int kHighestPet = 30;

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// What the player does before frame `frame`.
void play(const BenchGame& game, int frame) {
    const int second = frame / kFramesPerSecond;
    if (frame % kFramesPerSecond != 0) {
        return;
    }
    GamePlayMerge* board = game.board();
    std::vector<tagMERGETILEINFO*> pets;
    for (tagMERGETILEINFO* cell : game.openCells()) {
        if (cell->pet != nullptr && !cell->busy && cell->fnPetNumber() > 0 &&
            cell->fnPetNumber() < kHighestPet) {
            pets.push_back(cell);
        }
    }
    if (second % 6 == 0 && !pets.empty()) {
        tagMERGETILEINFO* sold = pets[static_cast<std::size_t>(second) % pets.size()];
        board->fnSellPet(sold, board->fnCellWorldPosition(sold));
    } else if (second % 10 == 3 && pets.size() >= 2) {
        BenchGame::put(pets[0], pets[1]->fnPetNumber());
    }
    GamePopupMgr* popups = GamePopupMgr::getShareGamePopupMgr();
    if (second % 30 == 15) {
        popups->fnGamePopupAnimalShop();
    } else if (second % 30 == 25) {
        popups->fnGamePopupEncyclopedia();
    } else if (second % 30 == 18 || second % 30 == 28) {
        popups->fnAllClosePopup();
    }
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0.0;
    }
    const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

double wallMicroseconds() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Wall and CPU time of one piece of work.
struct Span {
    double wallStart = 0.0;
    double cpuStart = 0.0;

    void start() {
        wallStart = wallMicroseconds();
        cpuStart = threadCpuMicroseconds();
    }
    void end(std::vector<double>& walls, std::vector<double>& cpus) const {
        walls.push_back(wallMicroseconds() - wallStart);
        cpus.push_back(threadCpuMicroseconds() - cpuStart);
    }
};

double largest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// The store's work: each commit (from its transaction's start to its end), each checkpoint given
// time between frames, and the checkpoints a commit made by itself.
struct StoreWork {
    std::vector<double> commitWall;
    std::vector<double> commitCpu;
    std::vector<double> checkpointWall;
    std::vector<double> checkpointCpu;
    int checkpointsInCommits = 0;
    Span commit;

    void watch() {
        qm::SettingsStore::shared().setFlushObserver(
            [this](qm::SettingsStore::FlushStage stage, const qm::SettingsStore::Changes&) {
                if (stage == qm::SettingsStore::FlushStage::Writing) {
                    commit.start();
                } else {
                    commit.end(commitWall, commitCpu);
                }
            });
        qm::Log::setSink([this](std::string_view line) {
            checkpointsInCommits +=
                line.find("no time given to checkpoint") != std::string_view::npos ? 1 : 0;
        });
    }
    void checkpointBetweenFrames() {
        Span checkpoint;
        checkpoint.start();
        if (qm::SettingsStore::shared().checkpointIfDue()) {
            checkpoint.end(checkpointWall, checkpointCpu);
        }
    }
    void report(benchmark::State& state) {
        qm::SettingsStore::shared().setFlushObserver(nullptr);
        qm::Log::setSink([](std::string_view) {});
        std::sort(commitWall.begin(), commitWall.end());
        std::sort(commitCpu.begin(), commitCpu.end());
        state.counters["commits"] = static_cast<double>(commitWall.size());
        state.counters["commit_cpu_median_us"] = percentile(commitCpu, 0.5);
        state.counters["commit_cpu_max_us"] = largest(commitCpu);
        state.counters["commit_wall_median_us"] = percentile(commitWall, 0.5);
        state.counters["commit_wall_max_us"] = largest(commitWall);
        state.counters["checkpoints_between_frames"] = static_cast<double>(checkpointWall.size());
        state.counters["checkpoint_cpu_max_us"] = largest(checkpointCpu);
        state.counters["checkpoint_wall_max_us"] = largest(checkpointWall);
        state.counters["checkpoints_in_commits"] = checkpointsInCommits;
    }
};

void BM_TenMinutesOfPlayFullBoard(benchmark::State& state) {
    BenchGame game;
    if (!game.ready()) {
        state.SkipWithError("no playing board: the asset pack " QM_ASSET_PACK_DIR " is incomplete");
        return;
    }
    std::vector<double> cpu;
    std::vector<double> wall;
    // The worst frame of the first minute, whose frames load the pictures and fonts they use first,
    // and of the rest.
    double cpuMaxFirstMinute = 0.0;
    double cpuMaxAfterFirstMinute = 0.0;
    StoreWork store;
    store.watch();
    // The game second of the worst frame, to find what it did.
    double cpuMaxAtSecond = 0.0;
    double cpuMax = 0.0;
    for (auto _ : state) {
        game.fillWithoutPairs();
        cpu.clear();
        wall.clear();
        cpu.reserve(kFrames);
        wall.reserve(kFrames);
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMicroseconds();
            play(game, frame);
            game.runner().step(1, BenchGame::kFrame);
            cpu.push_back(threadCpuMicroseconds() - cpuStart);
            if (cpu.back() > cpuMax) {
                cpuMax = cpu.back();
                cpuMaxAtSecond = static_cast<double>(frame) / kFramesPerSecond;
            }
            double& minuteMax = frame < 60 * kFramesPerSecond ? cpuMaxFirstMinute : cpuMaxAfterFirstMinute;
            minuteMax = std::max(minuteMax, cpu.back());
            wall.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wallStart)
                    .count());
            // The time a paced window waits for the next frame, where the store checkpoints its log.
            store.checkpointBetweenFrames();
        }
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    state.counters["frames"] = static_cast<double>(cpu.size());
    state.counters["cpu_median_us"] = percentile(cpu, 0.5);
    state.counters["cpu_p99_us"] = percentile(cpu, 0.99);
    state.counters["cpu_max_us"] = cpu.back();
    state.counters["cpu_max_first_min_us"] = cpuMaxFirstMinute;
    state.counters["cpu_max_after_1min_us"] = cpuMaxAfterFirstMinute;
    state.counters["cpu_max_at_s"] = cpuMaxAtSecond;
    state.counters["wall_median_us"] = percentile(wall, 0.5);
    state.counters["wall_p99_us"] = percentile(wall, 0.99);
    state.counters["wall_max_us"] = wall.back();
    store.report(state);
}
BENCHMARK(BM_TenMinutesOfPlayFullBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
