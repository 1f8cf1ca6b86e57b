#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"

namespace qm {

// Runs copies of its parts one after the other, handing leftover time on (see Action.h). Null
// parts are skipped.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(const std::vector<FiniteTimeAction*>& parts);
    explicit Sequence(const std::vector<FiniteTimeAction*>& parts);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;
    RefPtr<Action> clone() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::vector<double> starts_;  // offset of each part from the start of the sequence
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs copies of its parts together, all started at once; lasts as long as the longest part.
// Null parts are skipped.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(const std::vector<FiniteTimeAction*>& parts);
    explicit Spawn(const std::vector<FiniteTimeAction*>& parts);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;
    RefPtr<Action> clone() const override;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool running = false;
    };
    std::vector<Part> parts_;
};

// Runs a copy of `action` `times` times back to back (see Action.h). create() gives null for a
// null action.
//
// A step plays out at most kMaxRoundsPerStep whole rounds; one that covers more skips the rounds
// before the last kMaxRoundsPerStep of them without playing them (what skipped rounds of a "by"
// action would have added is not added), so no count of rounds makes a step long.
class Repeat : public ActionInterval {
public:
    static constexpr unsigned kMaxRoundsPerStep = 4096;

    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;
    RefPtr<Action> clone() const override;

private:
    // The rounds that `time` seconds after the start complete, at most times_.
    unsigned roundsCompleteAt(double time, bool complete) const;

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned finishedRounds_ = 0;
    bool running_ = false;
};

// Runs a copy of `action` again and again, handing leftover time on to the next round; never done.
// create() gives null for a null action.
//
// A step plays out at most kMaxRoundsPerStep whole rounds; one that covers more (a frame of hours
// over a pulse of half a second) skips the rounds beyond those without playing them, and ends in
// the same place of its round as if it had played them all (what skipped rounds of a "by" action
// would have added is not added). A dt that is not a finite number is no time: the step does
// nothing.
class RepeatForever : public Action {
public:
    static constexpr unsigned kMaxRoundsPerStep = 4096;

    static RefPtr<RepeatForever> create(FiniteTimeAction* action);
    explicit RepeatForever(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RefPtr<Action> clone() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    double roundTime_ = 0.0;  // time into the current round
};

}  // namespace qm
