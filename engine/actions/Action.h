#pragma once

#include "engine/base/Ref.h"

namespace qm {

class Node;

// Timing of actions (all of it deterministic):
//
// - The ActionManager steps every running action once a frame with that frame's dt, before the
//   scheduled callbacks of the frame run. An action run during frame N, from a scheduled callback
//   or from a CallFunc of another action, is first stepped on frame N+1, by that frame's full dt;
//   an action run between frames (from a touch handler, say) is first stepped by the next frame's
//   dt. There is no "first tick" that swallows a frame. An action takes its start values (start
//   position, scale, ...) when it is run.
// - An interval action keeps its elapsed time as a double. It is done in the step where
//   elapsed >= duration - kActionTimeEpsilon, and in that step it is applied at progress exactly 1.
//   Before that its progress is elapsed / duration. At dt = 1/60, 0.25 s is done on step 15
//   (15/60 = 0.25) and 3.9375 s on step 237 (236 steps give 3.9333 s, 237 give 3.95 s). The
//   epsilon only absorbs rounding of float durations and dts; it is far below one frame. A
//   zero-duration interval action is done on its first step.
// - An instant action (CallFunc, Show, Hide, Place, RemoveSelf) does its work in its first step.
// - Sequence: part k starts (captures its start values) when the sequence reaches it: the first
//   part when the sequence starts, every later one in the step where the parts before it finish.
//   Time is handed on: in the step where the sequence's elapsed time reaches the total duration of
//   parts 0..k (within the epsilon), part k finishes at progress 1 and the rest of that step's dt
//   goes to part k+1 in the same step. An instant part, such as a CallFunc or RemoveSelf, thus
//   fires in the step where the durations of the parts before it add up to the elapsed time; one
//   at the start of a sequence fires on the sequence's first step.
// - Repeat(action, n) runs the action n times back to back with the same hand-on of leftover
//   time; each round restarts it on the target (so "by" actions go on from where the last round
//   ended). RepeatForever does the same without end; of an action without duration it runs one
//   round per step.
// - Spawn starts all its parts together and lasts as long as the longest one.
// - A composite that is done has finished every part, whatever the rounding of its duration.
// - Easings remap the progress of the action they wrap, composites included.
// - An action stopped while a part of it runs (a CallFunc that stops the target's actions, a
//   RemoveSelf) does nothing more.
inline constexpr double kActionTimeEpsilon = 1e-6;

// Base of every action. The ActionManager owns running actions: each frame it calls step(dt) on each
// one, and removes it once isDone().
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;
    // time: progress 0..1 for interval actions.
    virtual void update(float /*time*/) {}
    virtual bool isDone() const = 0;
    // A fresh copy that has not run (sequences and repeats run copies of their parts).
    virtual RefPtr<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

private:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

    // Brings the action to `time` seconds after its start (time does not go back). Composite
    // actions drive their parts with it; a time at or past the duration finishes the action.
    virtual void advanceTo(double time) = 0;

    RefPtr<FiniteTimeAction> cloneFinite() const {
        return RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(clone().get()));
    }

protected:
    FiniteTimeAction() = default;

private:
    float duration_ = 0.0f;
};

// An action that runs over a duration (see the timing rules above). Subclasses apply a progress
// in update(t); composites override advanceTo to drive their parts by time.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void advanceTo(double time) override;

protected:
    explicit ActionInterval(float duration);

    // True when `time` seconds after the start complete this action.
    bool reachedEnd(double time) const;
    // Progress 0..1 at `time` seconds after the start: exactly 1 once the end is reached.
    float progressAt(double time) const;
    // True once stop() was called, for instance by a part that removed or stopped the target.
    bool stopped() const { return getTarget() == nullptr; }

private:
    double elapsed_ = 0.0;
    bool done_ = false;
};

// An action without duration: does its work in update() on its first step, then is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void advanceTo(double time) override;

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
};

}  // namespace qm
