#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/GLView.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/draw/FontAtlasCache.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/draw/TextureCache.h"
#include "engine/host/JavaHost.h"
#include "engine/host/RecordingJavaHost.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GamePlayMerge.h"
#include "game/core/AppDelegate.h"
#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"
#include "game/popups/GamePopupMgr.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSpineManager.h"
#include "tests/support/TempFolder.h"

namespace qm::test {

constexpr int kHarnessBootFrames = 5;
// A bound for the wait for the title to go; reaching it means the game is stuck.
constexpr int kHarnessTitleFrameLimit = 600;

struct HarnessOptions {
    std::string assetRoot = QM_ASSET_DIR;
    // 2024-03-05 09:30:00 UTC, a Tuesday morning.
    std::int64_t startTime = 1709631000;
    std::string timeZone = "UTC";
    std::uint32_t seed = 1;
    std::string language = "en";
    Size frameSize{720, 1280};
    // Writes keys into the fresh store before the game first boots (a returning player, say).
    std::function<void(SettingsStore&)> presetStore;
};

// A player who has played before: the tutorial is finished.
inline HarnessOptions returningPlayer() {
    HarnessOptions options;
    options.presetStore = [](SettingsStore& store) { store.setIntegerForKey("Tutorial", 10000); };
    return options;
}

// Boots the real game headless: a temporary settings store, a fixed clock and zone, a seed, the
// recording Java host and audio, the language and the frame size; then launches it through
// AppDelegate. Frames are stepped by hand. Destroying the harness tears every singleton down and
// resets the Director, so the next harness boots fresh.
//
// The harness lives in this header: every test build compiles the sources of tests/support, and only
// the tests that use the harness need the whole game.
class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Launches the application; no frame has run yet.
    void launch();
    // Launches and runs the five boot frames: the game is in the play state with the title shown.
    void bootToTitle();
    // Boots, leaves the title and steps until the title record is gone: the first play cycle is next.
    void bootToPlay();
    // Leaves the title as the start button does and steps until the record is freed.
    void leaveTitle();
    // Ends the running game and reopens the same store, ready for a later start (launch or boot next).
    void restart();

    int step(int frames = 1, float dt = HeadlessRunner::kFrameInterval);
    int runFor(double seconds);

    // Touches at world points; designToWorld maps a point of the 720 x 1280 design onto the screen.
    void touchBegan(Vec2 world, int id = 0);
    void touchMoved(Vec2 world, int id = 0);
    void touchEnded(Vec2 world, int id = 0);
    void tap(Vec2 world, int id = 0);
    static Vec2 designToWorld(Vec2 design);
    void backKey();
    void background();
    // Moves the wall clock on by the time away, then returns to the foreground.
    void foreground(std::int64_t secondsAway);

    GameBase& root() const;
    GamePlayMerge* board() const;
    const std::vector<int>& popupStack() const;
    SettingsStore& store() const { return SettingsStore::shared(); }
    const std::string& storePath() const { return storePath_; }
    const std::vector<std::string>& log() const;
    RecordingJavaHost& host() const { return *host_; }
    RecordingAudioEngine& audio() const { return *audio_; }
    HeadlessRunner& runner() { return *runner_; }
    // Calls of the host to one Java method.
    std::vector<JavaCall> hostCalls(const std::string& method) const { return host_->callsTo(method); }

private:
    void installServices();
    void shutDownGame();

    HarnessOptions options_;
    TempFolder folder_;
    std::string storePath_;
    RecordingJavaHost* host_ = nullptr;
    RecordingAudioEngine* audio_ = nullptr;
    AppDelegate application_;
    std::unique_ptr<HeadlessRunner> runner_;
};

inline GameHarness::GameHarness(HarnessOptions options) : options_(std::move(options)) {
    storePath_ = folder_.path() + "/settings.sqlite";
    Log::clearHistory();
    Clock::shared().setFixedTime(options_.startTime);
    Clock::shared().setTimeZone(options_.timeZone);
    Random::seed(options_.seed);
    FileUtils::shared().setAssetRoot(options_.assetRoot);
    FileUtils::shared().setWritablePath(folder_.path());
    Application::shared().setCurrentLanguageCode(options_.language);
    SettingsStore::shared().open(storePath_);
    if (options_.presetStore) {
        options_.presetStore(SettingsStore::shared());
        SettingsStore::shared().flush();
    }
    installServices();
}

inline GameHarness::~GameHarness() {
    shutDownGame();
    // The game keeps these caches for the life of the process; the next harness may boot from
    // another asset root with files of the same names.
    GameSpineManager::destroyShareGameSpineManager();
    GameButtonMgr::destroyShareGameButtonMgr();
    SpriteFrameCache::shared().removeAll();
    TextureCache::shared().removeAllTextures();
    FontAtlasCache::shared().purge();
    SettingsStore::shared().close();
    JavaHost::install(nullptr);
    AudioEngine::install(nullptr);
    Clock::shared().useSystemTime();
    Clock::shared().setTimeZone("");
    Application::shared().setCurrentLanguageCode("en");
    Log::clearHistory();
}

inline void GameHarness::installServices() {
    auto host = std::make_unique<RecordingJavaHost>();
    host_ = host.get();
    JavaHost::install(std::move(host));
    auto audio = std::make_unique<RecordingAudioEngine>();
    audio_ = audio.get();
    AudioEngine::install(std::move(audio));
}

inline void GameHarness::shutDownGame() {
    GameBase::destroyShareGameBase();
    GameConfig::destroyShareGameConfig();
    GameLabelMgr::destroyShareGameLabelMgr();
    GLView::setCurrent(nullptr);
    Director::getInstance().reset();
    runner_.reset();
}

inline void GameHarness::launch() {
    Director::getInstance().setFrameSize(options_.frameSize);
    runner_ = std::make_unique<HeadlessRunner>(application_);
    runner_->launch();
}

inline void GameHarness::bootToTitle() {
    launch();
    step(kHarnessBootFrames);
}

inline void GameHarness::bootToPlay() {
    bootToTitle();
    leaveTitle();
}

inline void GameHarness::leaveTitle() {
    if (GamePlayMerge* merge = board()) {
        merge->fnTitleFadeOut();
    }
    for (int i = 0; i < kHarnessTitleFrameLimit && board() != nullptr && board()->fnTitleExist(); ++i) {
        step();
    }
}

inline void GameHarness::restart() {
    shutDownGame();
    SettingsStore::shared().close();
    SettingsStore::shared().open(storePath_);
    installServices();
    Log::clearHistory();
}

inline int GameHarness::step(int frames, float dt) {
    return runner_ ? runner_->step(frames, dt) : 0;
}

inline int GameHarness::runFor(double seconds) {
    return runner_ ? runner_->runFor(seconds) : 0;
}

inline void GameHarness::touchBegan(Vec2 world, int id) {
    Director::getInstance().getEventDispatcher().dispatchTouch(TouchPhase::BEGAN, id, world);
}

inline void GameHarness::touchMoved(Vec2 world, int id) {
    Director::getInstance().getEventDispatcher().dispatchTouch(TouchPhase::MOVED, id, world);
}

inline void GameHarness::touchEnded(Vec2 world, int id) {
    Director::getInstance().getEventDispatcher().dispatchTouch(TouchPhase::ENDED, id, world);
}

inline void GameHarness::tap(Vec2 world, int id) {
    touchBegan(world, id);
    touchEnded(world, id);
}

inline Vec2 GameHarness::designToWorld(Vec2 design) {
    return GameMath::fnDisPlaySizeToPos(Director::getInstance().getVisibleSize(), design, Size(720, 1280));
}

inline void GameHarness::backKey() {
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    dispatcher.dispatchKey(KeyCode::KEY_BACK, true);
    dispatcher.dispatchKey(KeyCode::KEY_BACK, false);
}

inline void GameHarness::background() {
    runner_->enterBackground();
}

inline void GameHarness::foreground(std::int64_t secondsAway) {
    Clock::shared().advance(secondsAway);
    runner_->enterForeground();
}

inline GameBase& GameHarness::root() const {
    return *GameBase::getShareGameBase();
}

inline GamePlayMerge* GameHarness::board() const {
    return GameBase::getShareGameBase()->getGamePlayMerge();
}

inline const std::vector<int>& GameHarness::popupStack() const {
    return GamePopupMgr::getShareGamePopupMgr()->getPopupStack();
}

inline const std::vector<std::string>& GameHarness::log() const {
    return Log::history();
}

// The steps the tutorial reported to analytics ("Tuttorial_Event"), in order.
inline std::vector<std::string> tutorialEvents(const GameHarness& harness) {
    std::vector<std::string> values;
    for (const JavaCall& call : harness.hostCalls("fnFirebaseLogJNI")) {
        if (std::get<std::string>(call.args.at(0)) == "Tuttorial_Event") {
            values.push_back(std::get<std::string>(call.args.at(2)));
        }
    }
    return values;
}

}  // namespace qm::test
