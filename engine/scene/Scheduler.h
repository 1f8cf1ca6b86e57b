#pragma once

#include <functional>
#include <string>

namespace qm {

class Node;

// Runs per-frame and interval callbacks, keyed by (target, key). Deterministic: callbacks run in the
// order they were scheduled; one scheduled during a frame first runs on the next frame; one removed
// during a frame does not run again, not even later in the same frame.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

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

    // The Director calls this once a frame with the frame's dt (times the time scale).
    void update(float dt);
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

private:
    struct Impl;
    Impl* impl_;
    float timeScale_ = 1.0f;
};

}  // namespace qm
