#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "drive/GameSession.h"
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

// The session a harness boots: the test pack unless another asset root is given. The harness keeps
// the store in its own temporary folder and installs the recording services, so `storePath` and
// `installServices` are its own and replaced.
struct HarnessOptions : drive::SessionOptions {
    HarnessOptions() { assetRoot = QM_ASSET_DIR; }
};

// A player who has played before: the tutorial is finished.
inline HarnessOptions returningPlayer() {
    HarnessOptions options;
    options.presetStore = [](SettingsStore& store) { store.setIntegerForKey("Tutorial", 10000); };
    return options;
}

// Boots the real game headless in a temporary store (drive::GameSession), with the recording Java
// host and audio; frames are stepped by hand. Destroying the harness deletes every game singleton
// and resets the engine, so the next harness boots fresh.
//
// The harness lives in this header: every test build compiles the sources of tests/support, and only
// the tests that use the harness need the whole game.
class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Launches the application; no frame has run yet.
    void launch() { session_.launch(); }
    // Launches and runs the five boot frames: the game is in the play state with the title shown.
    void bootToTitle();
    // Boots, leaves the title and steps until the title record is gone: the first play cycle is next.
    void bootToPlay();
    // Leaves the title as the start button does and steps until the record is freed.
    void leaveTitle();
    // Ends the running game and reopens the same store, ready for a later start (launch or boot next).
    void restart() { session_.restart(); }

    int step(int frames = 1, float dt = HeadlessRunner::kFrameInterval) { return session_.step(frames, dt); }
    int runFor(double seconds) { return session_.runFor(seconds); }

    // Touches at world points; designToWorld maps a point of the 720 x 1280 design onto the screen.
    void touchBegan(Vec2 world, int id = 0) { session_.touchBegan(world, id); }
    void touchMoved(Vec2 world, int id = 0) { session_.touchMoved(world, id); }
    void touchEnded(Vec2 world, int id = 0) { session_.touchEnded(world, id); }
    void tap(Vec2 world, int id = 0) { session_.tap(world, id); }
    static Vec2 designToWorld(Vec2 design) { return drive::GameSession::designToWorld(design); }
    void backKey() { session_.backKey(); }
    void background() { session_.background(); }
    // Moves the wall clock on by the time away, then returns to the foreground.
    void foreground(std::int64_t secondsAway) { session_.foreground(secondsAway); }

    GameBase& root() const;
    GamePlayMerge* board() const;
    const std::vector<int>& popupStack() const;
    SettingsStore& store() const { return SettingsStore::shared(); }
    const std::string& storePath() const { return session_.storePath(); }
    const std::vector<std::string>& log() const;
    RecordingJavaHost& host() const { return *host_; }
    RecordingAudioEngine& audio() const { return *audio_; }
    HeadlessRunner& runner() { return session_.runner(); }
    drive::GameSession& session() { return session_; }
    // Calls of the host to one Java method.
    std::vector<JavaCall> hostCalls(const std::string& method) const { return host_->callsTo(method); }

private:
    drive::SessionOptions sessionOptions(HarnessOptions options);
    void installServices();

    TempFolder folder_;
    RecordingJavaHost* host_ = nullptr;
    RecordingAudioEngine* audio_ = nullptr;
    drive::GameSession session_;
};

inline GameHarness::GameHarness(HarnessOptions options) : session_(sessionOptions(std::move(options))) {}

inline drive::SessionOptions GameHarness::sessionOptions(HarnessOptions options) {
    drive::SessionOptions session = std::move(options);
    session.storePath = folder_.path() + "/settings.sqlite";
    session.installServices = [this] { installServices(); };
    return session;
}

inline void GameHarness::installServices() {
    auto host = std::make_unique<RecordingJavaHost>();
    host_ = host.get();
    JavaHost::install(std::move(host));
    auto audio = std::make_unique<RecordingAudioEngine>();
    audio_ = audio.get();
    AudioEngine::install(std::move(audio));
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
