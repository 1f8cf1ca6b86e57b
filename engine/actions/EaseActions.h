#pragma once

#include "engine/actions/Action.h"

namespace qm {

// Runs a copy of an interval action over the same duration with its progress remapped by ease().
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    explicit ActionEase(ActionInterval* inner);

    // Maps progress 0..1 to eased progress; ease(0) = 0 and ease(1) = 1.
    virtual float ease(float t) const = 0;
    ActionInterval* inner() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

// Starts slowly and ends at full speed: 1 - cos(t * pi / 2).
class EaseSineIn : public ActionEase {
public:
    static RefPtr<EaseSineIn> create(ActionInterval* action);
    explicit EaseSineIn(ActionInterval* action);

    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override;
};

// Starts at full speed and slows to a stop: sin(t * pi / 2).
class EaseSineOut : public ActionEase {
public:
    static RefPtr<EaseSineOut> create(ActionInterval* action);
    explicit EaseSineOut(ActionInterval* action);

    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override;
};

// Starts and ends slowly: (1 - cos(t * pi)) / 2.
class EaseSineInOut : public ActionEase {
public:
    static RefPtr<EaseSineInOut> create(ActionInterval* action);
    explicit EaseSineInOut(ActionInterval* action);

    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override;
};

}  // namespace qm
