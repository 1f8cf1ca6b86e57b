#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace qm {

// Makes the target visible.
class Show : public ActionInstant {
public:
    static RefPtr<Show> create();

    void update(float t) override;
    RefPtr<Action> clone() const override;
};

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();

    void update(float t) override;
    RefPtr<Action> clone() const override;
};

// Puts the target at a position.
class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    explicit Place(Vec2 position);

    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    Vec2 position_;
};

// Calls a function once, in the step where it is reached.
class CallFunc : public ActionInstant {
public:
    using Function = std::function<void()>;

    static RefPtr<CallFunc> create(Function function);
    explicit CallFunc(Function function);

    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    Function function_;
};

// Removes the target from its parent with cleanup, which stops the target's actions (this one and
// the sequence it is part of included).
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create();

    void update(float t) override;
    RefPtr<Action> clone() const override;
};

}  // namespace qm
