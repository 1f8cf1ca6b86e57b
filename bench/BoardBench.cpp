// The board's frame: its tick with every tile open and full of pets, the whole game frame around it,
// and a cascade of automatic merges (each merge saves the board).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/host/JavaHost.h"
#include "engine/host/RecordingJavaHost.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/core/AppDelegate.h"
#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameLabelMgr.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int64_t kStart = 1709631000;

// The real game booted headless onto a board with every tile open, the tutorial done.
class BenchGame {
public:
    BenchGame() {
        folder_ = std::filesystem::temp_directory_path() / ("qm_board_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        qm::Log::setSink([](std::string_view) {});
        qm::Clock::shared().setFixedTime(kStart);
        qm::Clock::shared().setTimeZone("UTC");
        qm::Random::seed(1);
        qm::FileUtils::shared().setAssetRoot(std::string(QM_ASSET_PACK_DIR));
        qm::FileUtils::shared().setWritablePath(folder_.string());
        qm::SettingsStore& store = qm::SettingsStore::shared();
        store.open((folder_ / "settings.sqlite").string());
        store.setBoolForKey("UserFirstSetting", true);
        store.setIntegerForKey("Tutorial", 10000);
        store.setIntegerForKey("OpenTileNumber", 1000);
        store.setIntegerForKey("MaximumPet", 30);
        store.setIntegerForKey("SaveTime", static_cast<int>(kStart));
        store.flush();
        qm::JavaHost::install(std::make_unique<qm::RecordingJavaHost>());
        qm::AudioEngine::install(std::make_unique<qm::SilentAudioEngine>());
        qm::Director::getInstance().setFrameSize(qm::Size(720, 1280));
        runner_ = std::make_unique<qm::HeadlessRunner>(application_);
        runner_->launch();
        runner_->step(5);
        board()->fnTitleFadeOut();
        for (int i = 0; i < 600 && board()->fnTitleExist(); ++i) {
            runner_->step(1);
        }
    }
    ~BenchGame() {
        GameBase::destroyShareGameBase();
        GameConfig::destroyShareGameConfig();
        GameLabelMgr::destroyShareGameLabelMgr();
        qm::Director::getInstance().reset();
        runner_.reset();
        qm::SettingsStore::shared().close();
        qm::JavaHost::install(nullptr);
        qm::AudioEngine::install(nullptr);
        qm::Log::resetSink();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    GamePlayMerge* board() const { return GameBase::getShareGameBase()->getGamePlayMerge(); }
    qm::HeadlessRunner& runner() const { return *runner_; }
    std::vector<tagMERGETILEINFO*> openCells() const { return board()->fnOpenCells(); }
    // Every open cell holds a pet; numbers are distinct where the table allows (the highest pet,
    // which never merges, fills the rest), so nothing merges by itself.
    void fillWithoutPairs() const {
        int number = 1;
        for (tagMERGETILEINFO* cell : openCells()) {
            put(cell, number < 30 ? number++ : 30);
        }
    }
    void fillWith(int number) const {
        for (tagMERGETILEINFO* cell : openCells()) {
            put(cell, number);
        }
    }

private:
    static void put(tagMERGETILEINFO* cell, int number) {
        cell->pet = GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
        cell->fnPetRebuild();
    }

    std::filesystem::path folder_;
    AppDelegate application_;
    std::unique_ptr<qm::HeadlessRunner> runner_;
};

// A game without its board (no asset pack found) measures nothing.
bool ready(const BenchGame& game, benchmark::State& state) {
    if (game.board() == nullptr || game.board()->fnTitleExist() || game.openCells().empty()) {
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
