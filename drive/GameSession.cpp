/*
 * Drives one run of the game by setting up process-wide engine state, launching a headless runner
 * and feeding it input. The constructor fixes the clock, seed, paths and store; launch() then
 * creates the runner, and step() or runFor() moves frames on. Touches and keys go straight to the
 * Director's dispatcher, while frames and background changes go through the runner. Since the
 * engine state is shared, sessions must follow one another, not overlap.
 */
#include "drive/GameSession.h"

#include <filesystem>
#include <utility>

#include "engine/app/Application.h"
#include "engine/app/EngineReset.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "game/core/GameTeardown.h"
#include "game/platform/desktop/GameDesktopHostCallbacks.h"
#include "game/toolkit/GameMath.h"

namespace qm::drive {

namespace {

// The design frame stays this size whatever frameSize the options give, so design points need
// converting before they are used as touches.
constexpr Size kDesignFrame{720, 1280};

}  // namespace

GameSession::GameSession(SessionOptions options) : options_(std::move(options)) {
    Log::clearHistory();
    Clock::shared().setFixedTime(options_.startTime);
    Clock::shared().setTimeZone(options_.timeZone);
    Random::seed(options_.seed);
    FileUtils::shared().setAssetRoot(options_.assetRoot);
    // The writable folder is the store's parent: a storePath of "run/a/store" gives "run/a".
    FileUtils::shared().setWritablePath(std::filesystem::path(options_.storePath).parent_path().string());
    Application::shared().setCurrentLanguageCode(options_.language);
    SettingsStore::shared().open(options_.storePath);
    // An empty std::function throws when called, so both optional hooks are tested first. The
    // preset keys are flushed here, before any launch can read the store.
    if (options_.presetStore) {
        options_.presetStore(SettingsStore::shared());
        SettingsStore::shared().flush();
    }
    // The desktop's stand-in for the Java host, with its files in memory; a harness may install
    // another in installServices.
    GameDesktopHostCallbacks::fnInstallHost();
    if (options_.installServices) {
        options_.installServices();
    }
}

GameSession::~GameSession() {
    // The shutdown keeps fonts and pictures, so a full reset has to follow it.
    shutDownGame();
    // The next session may boot from another asset root with files of the same names.
    resetEngine();
}

void GameSession::shutDownGame() {
    // The game's singletons go first, while the engine and the runner still exist.
    destroyGameSingletons();
    // A close keeps what was read from the pack: the session's asset root stays the same, and a
    // casual player's run spends most of its time booting.
    resetEngine(EngineKeep::Process | EngineKeep::Fonts | EngineKeep::Pictures);
    // With the runner gone, isRunning() is false and stepping returns 0 until the next launch().
    runner_.reset();
}

void GameSession::launch() {
    Director::getInstance().setFrameSize(options_.frameSize);
    runner_ = std::make_unique<HeadlessRunner>(application_);
    runner_->launch();
}

// presetStore is not called again, so the next launch finds the store as the last run left it.
void GameSession::restart() {
    shutDownGame();
    SettingsStore::shared().open(options_.storePath);
    if (options_.installServices) {
        options_.installServices();
    }
    Log::clearHistory();
}

int GameSession::step(int frames, float dt) {
    return runner_ ? runner_->step(frames, dt) : 0;
}

int GameSession::runFor(double seconds) {
    return runner_ ? runner_->runFor(seconds) : 0;
}

void GameSession::touchBegan(Vec2 world, int id) {
    Director::getInstance().getEventDispatcher().dispatchTouch(TouchPhase::BEGAN, id, world);
}

void GameSession::touchMoved(Vec2 world, int id) {
    Director::getInstance().getEventDispatcher().dispatchTouch(TouchPhase::MOVED, id, world);
}

void GameSession::touchEnded(Vec2 world, int id) {
    Director::getInstance().getEventDispatcher().dispatchTouch(TouchPhase::ENDED, id, world);
}

// No frame runs between the two touches, so both reach the game at the same point of game time.
void GameSession::tap(Vec2 world, int id) {
    touchBegan(world, id);
    touchEnded(world, id);
}

void GameSession::drag(Vec2 from, Vec2 to) {
    touchBegan(from);
    // From (0, 0) to (100, 40) the first move lands on (50, 20).
    touchMoved(from + (to - from) * 0.5f);
    touchMoved(to);
    touchEnded(to);
}

Vec2 GameSession::designToWorld(Vec2 design) {
    return GameMath::fnDisPlaySizeToPos(Director::getInstance().getVisibleSize(), design, kDesignFrame);
}

// Maps the design frame's two opposite corners to the world and finds where the point lies between
// them, axis by axis. If the corners fall at x 100 and 460, world x 280 gives 180 / 360 * 720 =
// 360. This relies on designToWorld() being linear on each axis.
Vec2 GameSession::worldToDesign(Vec2 world) {
    const Vec2 origin = designToWorld(Vec2(0, 0));
    const Vec2 corner = designToWorld(Vec2(kDesignFrame.width, kDesignFrame.height));
    return Vec2((world.x - origin.x) / (corner.x - origin.x) * kDesignFrame.width,
                (world.y - origin.y) / (corner.y - origin.y) * kDesignFrame.height);
}

void GameSession::backKey() {
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    dispatcher.dispatchKey(KeyCode::KEY_BACK, true);
    dispatcher.dispatchKey(KeyCode::KEY_BACK, false);
}

void GameSession::background() {
    if (runner_) {
        runner_->enterBackground();
    }
}

void GameSession::foreground(std::int64_t secondsAway) {
    // The clock moves before the runner returns, so code run on entering the foreground already
    // sees the time away. It moves even when no game is running.
    Clock::shared().advance(secondsAway);
    if (runner_) {
        runner_->enterForeground();
    }
}

}  // namespace qm::drive
