/*
 * Boots the game headless on the process-wide singletons, with the clock, random seed, paths and
 * saved settings fixed before launch, then steps it past the title. The destructor tears that
 * shared state down again, so two of these objects must not be alive together. The fill methods
 * write pets straight into the open cells and then let the board check whether it is full.
 */
#include "bench/BenchGame.h"

#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/app/EngineReset.h"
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
#include "game/core/GameBase.h"
#include "game/core/GameTeardown.h"
#include "game/tables/GameData.h"

namespace {

constexpr std::int64_t kStart = 1709631000;

}  // namespace

BenchGame::BenchGame(const std::filesystem::path& folder) : folder_(folder) {
    if (folder_.empty()) {
        folder_ = std::filesystem::temp_directory_path() / ("qm_board_bench_" + std::to_string(::getpid()));
    }
    std::error_code error;
    // Asked before create_directories, after which the folder would exist either way. A folder
    // that was already there is kept by the destructor.
    ownsFolder_ = !std::filesystem::exists(folder_, error);
    std::filesystem::create_directories(folder_, error);
    qm::Log::setSink([](std::string_view) {});
    qm::Clock::shared().setFixedTime(kStart);
    qm::Clock::shared().setTimeZone("UTC");
    qm::Random::seed(1);
    qm::FileUtils::shared().setAssetRoot(std::string(QM_ASSET_PACK_DIR));
    qm::FileUtils::shared().setWritablePath(folder_.string());
    qm::SettingsStore& store = qm::SettingsStore::shared();
    store.open((folder_ / "settings.sqlite").string());
    // These go in before launch() and overwrite the same keys in a store the folder already held.
    store.setBoolForKey("UserFirstSetting", true);
    store.setIntegerForKey("Tutorial", 10000);
    store.setIntegerForKey("OpenTileNumber", 1000);
    store.setIntegerForKey("MaximumPet", 30);
    // The same instant as the fixed clock, so saved and current time are equal at launch. The
    // value still fits a 32-bit int.
    store.setIntegerForKey("SaveTime", static_cast<int>(kStart));
    store.flush();
    qm::JavaHost::install(std::make_unique<qm::RecordingJavaHost>());
    qm::AudioEngine::install(std::make_unique<qm::SilentAudioEngine>());
    qm::Director::getInstance().setFrameSize(qm::Size(720, 1280));
    runner_ = std::make_unique<qm::HeadlessRunner>(application_);
    runner_->launch();
    runner_->step(5);
    // The object stays usable only for ready() and teardown: openCells() and the fills dereference
    // the board, so callers test ready() first.
    if (board() == nullptr) {
        return;
    }
    board()->fnTitleFadeOut();
    // Bounded, so a title that never goes away ends in ready() returning false, not in an endless
    // loop.
    for (int i = 0; i < 600 && board()->fnTitleExist(); ++i) {
        runner_->step(1);
    }
}

BenchGame::~BenchGame() {
    destroyGameSingletons();
    qm::resetEngine();
    runner_.reset();
    qm::Log::resetSink();
    if (ownsFolder_) {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
}

GamePlayMerge* BenchGame::board() const {
    return GameBase::getShareGameBase()->getGamePlayMerge();
}

std::vector<tagMERGETILEINFO*> BenchGame::openCells() const {
    return board()->fnOpenCells();
}

bool BenchGame::ready() const {
    // The null test must come first, since the other two tests use the board.
    return board() != nullptr && !board()->fnTitleExist() && !openCells().empty();
}

void BenchGame::fillWithoutPairs() const {
    int number = 1;
    for (tagMERGETILEINFO* cell : openCells()) {
        // With 40 open cells, the first 29 get 1 to 29 and the other 11 get 30.
        put(cell, number < 30 ? number++ : 30);
    }
    board()->fnFullSlotCheck();
}

void BenchGame::fillWith(int number) const {
    for (tagMERGETILEINFO* cell : openCells()) {
        put(cell, number);
    }
    board()->fnFullSlotCheck();
}

void BenchGame::put(tagMERGETILEINFO* cell, int number) {
    cell->pet = GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
    cell->fnPetRebuild();
}
