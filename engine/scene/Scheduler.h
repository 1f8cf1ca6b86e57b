#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qm {

class Node;

// Runs per-frame and interval callbacks, keyed by (target, key). Deterministic: callbacks run in the
// order they were scheduled; one scheduled during a frame first runs on the next frame; one removed
// during a frame does not run again, not even later in the same frame. Scheduling a key that is
// already scheduled replaces it (new callback, timing restarted, moved to the end of the order).
//
// Time is summed in double, and a sum within 1e-6 s of an interval or delay counts as reaching it,
// so float frame times hold to the frame: at dt = 1/60 an interval of 0.25 s first fires on the
// 15th update after scheduling, 3.9375 s on the 237th. A callback runs at most once per update; the
// part of a long frame beyond one interval is kept only modulo the interval.
//
// Drawing callbacks pose what only shows (decoration) from the elapsed time: they run only when a
// frame is drawn (poseForDrawing), never in update, so a headless game computes none of it.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    using DrawingCallback = std::function<void(double elapsed)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // interval 0: every frame with that frame's dt. interval > 0: whenever the accumulated time
    // reaches it, with dt = the time since the last call. repeat: extra calls after the first
    // (-1 forever); delay: time before the first call.
    void schedule(Callback callback, const void* target, const std::string& key, float interval = 0.0f,
                  int repeat = -1, float delay = 0.0f);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const void* target, const std::string& key) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    // One drawing callback per (target, key); scheduling the key again replaces it. Removed with the
    // target's other callbacks.
    void scheduleDrawing(DrawingCallback callback, const void* target, const std::string& key);
    // Calls every drawing callback with the elapsed time; the Director calls it before it draws.
    void poseForDrawing();

    // The Director calls this once a frame with the frame's dt; callbacks see dt times the time
    // scale. A call from inside a callback does nothing.
    void update(float dt);
    // The sum of every update's dt times the time scale: the clock of what advances on demand. It
    // moves on at the start of an update, before any callback runs.
    double getElapsed() const { return elapsed_; }
    // Back to 0 (a director reset): what advances on demand starts over with the next game.
    void resetElapsed() { elapsed_ = 0.0; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float timeScale_ = 1.0f;
    double elapsed_ = 0.0;
};

}  // namespace qm
