#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/base/Geometry.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/AppDelegate.h"

namespace qm::drive {

struct SessionOptions {
    std::string assetRoot;
    // The settings store; its folder is the game's writable folder.
    std::string storePath;
    // 2024-03-05 09:30:00 UTC, a Tuesday morning.
    std::int64_t startTime = 1709631000;
    std::string timeZone = "UTC";
    std::uint32_t seed = 1;
    std::string language = "en";
    Size frameSize{720, 1280};
    // Writes keys into the store before the game first boots.
    std::function<void(SettingsStore&)> presetStore;
    // Installs the Java host and the audio engine; called before every launch of the game.
    std::function<void()> installServices;
};

// The real game headless on a virtual clock: the wall clock is fixed at the start time and moves on
// with the frames, the zone, the seed, the language and the frame size are set, and the game
// launches through AppDelegate. Input arrives as a player's: touches at world points, the back key,
// background and foreground. Destroying the session deletes every game singleton and resets the
// engine, so the next session boots fresh.
class GameSession {
public:
    explicit GameSession(SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Launches the application; no frame has run yet.
    void launch();
    // Ends the running game as a close does (the store is flushed and closed), then reopens the same
    // store, ready for the next launch.
    void restart();
    bool isRunning() const { return runner_ != nullptr; }

    int step(int frames = 1, float dt = HeadlessRunner::kFrameInterval);
    int runFor(double seconds);

    void touchBegan(Vec2 world, int id = 0);
    void touchMoved(Vec2 world, int id = 0);
    void touchEnded(Vec2 world, int id = 0);
    void tap(Vec2 world, int id = 0);
    // Touches down at `from`, moves half way and on to `to`, and lifts there.
    void drag(Vec2 from, Vec2 to);
    // A point of the 720 x 1280 design frame (origin bottom left) on the screen.
    static Vec2 designToWorld(Vec2 design);
    // The inverse: a world point in the design frame.
    static Vec2 worldToDesign(Vec2 world);
    void backKey();
    void background();
    // Moves the wall clock on by the time away, then returns to the foreground.
    void foreground(std::int64_t secondsAway);

    const std::string& storePath() const { return options_.storePath; }
    HeadlessRunner& runner() { return *runner_; }

private:
    void shutDownGame();

    SessionOptions options_;
    AppDelegate application_;
    std::unique_ptr<HeadlessRunner> runner_;
};

}  // namespace qm::drive
