#pragma once

#include "engine/base/Ref.h"

namespace qm {

class Node;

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

protected:
    FiniteTimeAction() = default;

private:
    float duration_ = 0.0f;
};

}  // namespace qm
