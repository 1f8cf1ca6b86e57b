/*
 * Combines actions into larger ones that run in order, side by side or repeatedly. The
 * constructors clone what they are given, so a composite owns its parts and the caller's actions
 * are not the ones started. The finite composites turn the progress given to update() back into
 * seconds and pass it to advanceTo(), which hands the parts their own local time; the endless one
 * counts time in step(). What is under way is tracked, so that stop() reaches only running parts
 * and a part may stop its own composite while it is being advanced.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Sums in double so that a long list of short parts does not pile up float rounding. Null parts
// add nothing, in line with the constructor, which skips them.
float totalDuration(const std::vector<FiniteTimeAction*>& parts) {
    double total = 0.0;
    for (const FiniteTimeAction* part : parts) {
        if (part) {
            total += static_cast<double>(part->getDuration());
        }
    }
    return static_cast<float>(total);
}

}  // namespace

RefPtr<Sequence> Sequence::create(const std::vector<FiniteTimeAction*>& parts) {
    return make<Sequence>(parts);
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& parts) : ActionInterval(totalDuration(parts)) {
    // parts_ and starts_ grow together, so one index serves both. Durations of 1, 0.5 and 2
    // seconds give the starts 0, 1 and 1.5.
    double start = 0.0;
    for (const FiniteTimeAction* part : parts) {
        if (part) {
            parts_.push_back(part->cloneFinite());
            starts_.push_back(start);
            start += static_cast<double>(part->getDuration());
        }
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    // Only the first part starts here. The others start in advanceTo() when they are reached, so
    // they read the target as the earlier parts left it.
    if (target && !parts_.empty()) {
        parts_.front()->startWithTarget(target);
        currentStarted_ = true;
    }
}

void Sequence::stop() {
    if (current_ < parts_.size() && currentStarted_) {
        // The flag goes down before the call, so a nested stop() finds nothing left to stop.
        currentStarted_ = false;
        parts_[current_]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    advanceTo(static_cast<double>(t) * static_cast<double>(getDuration()));
}

void Sequence::advanceTo(double time) {
    // At the end of the whole sequence every remaining part is played to its full duration in this
    // call, whatever rounding says about the single offsets.
    const bool complete = reachedEnd(time);
    while (current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].get();
        if (!currentStarted_) {
            part->startWithTarget(getTarget());
            currentStarted_ = true;
        }
        const double partDuration = static_cast<double>(part->getDuration());
        // Leftover time reaches the next part through its offset: with parts of 1 and 2 seconds,
        // time 1.25 finishes the first at 1, and the next pass gives the second 0.25.
        const double local = time - starts_[current_];
        const bool finished = complete || local >= partDuration - kActionTimeEpsilon;
        part->advanceTo(finished ? partDuration : local);
        // Advancing a part can stop this sequence, for example by removing the target. Returning
        // here keeps the next part from being started after that.
        if (!finished || stopped()) {
            return;
        }
        currentStarted_ = false;
        ++current_;
    }
}

// The raw pointers are only borrowed for the call; the constructor clones each part again, so the
// copy shares none of them.
RefPtr<Action> Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (const RefPtr<FiniteTimeAction>& part : parts_) {
        parts.push_back(part.get());
    }
    return create(parts);
}

namespace {

float longestDuration(const std::vector<FiniteTimeAction*>& parts) {
    float longest = 0.0f;
    for (const FiniteTimeAction* part : parts) {
        if (part) {
            longest = std::max(longest, part->getDuration());
        }
    }
    return longest;
}

}  // namespace

RefPtr<Spawn> Spawn::create(const std::vector<FiniteTimeAction*>& parts) {
    return make<Spawn>(parts);
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& parts) : ActionInterval(longestDuration(parts)) {
    for (const FiniteTimeAction* part : parts) {
        if (part) {
            parts_.push_back({part->cloneFinite(), false});
        }
    }
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& part : parts_) {
        // Without a target no part is marked as running, and advanceTo() then passes over all of
        // them.
        part.running = target != nullptr;
        if (part.running) {
            part.action->startWithTarget(target);
        }
    }
}

void Spawn::stop() {
    for (Part& part : parts_) {
        if (part.running) {
            part.running = false;
            part.action->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    advanceTo(static_cast<double>(t) * static_cast<double>(getDuration()));
}

void Spawn::advanceTo(double time) {
    for (Part& part : parts_) {
        // A part that has finished is not advanced again, so a short part does not keep writing
        // its end value while longer ones run on.
        if (!part.running) {
            continue;
        }
        const double partDuration = static_cast<double>(part.action->getDuration());
        const bool finished = time >= partDuration - kActionTimeEpsilon;
        part.action->advanceTo(finished ? partDuration : time);
        // If the part stopped this spawn while advancing, stop() has already cleared the flags.
        // The flag is combined rather than assigned so that an unfinished part is not marked as
        // running again.
        part.running = part.running && !finished;
    }
}

RefPtr<Action> Spawn::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (const Part& part : parts_) {
        parts.push_back(part.action.get());
    }
    return create(parts);
}

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    // The check has to be here, because the constructor reads the action's duration in its
    // initializer list.
    if (!action) {
        return nullptr;
    }
    return make<Repeat>(action, times);
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(static_cast<float>(static_cast<double>(action->getDuration()) * times)),
      inner_(action->cloneFinite()),
      times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finishedRounds_ = 0;
    // With zero rounds the inner action is never started, so stop() must not reach it either.
    running_ = target != nullptr && times_ > 0;
    if (running_) {
        inner_->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (running_) {
        running_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    advanceTo(static_cast<double>(t) * static_cast<double>(getDuration()));
}

void Repeat::advanceTo(double time) {
    const bool complete = reachedEnd(time);
    const double round = static_cast<double>(inner_->getDuration());
    if (running_) {
        // Limits the rounds played in one step. If 10000 are due and none is finished, the count
        // jumps to 5904 and the loop plays the last 4096.
        const unsigned due = roundsCompleteAt(time, complete);
        if (due > finishedRounds_ && due - finishedRounds_ > kMaxRoundsPerStep) {
            // The round under way counts as the first of the last ones played.
            finishedRounds_ = due - kMaxRoundsPerStep;
        }
    }
    while (running_) {
        // Worked out from the total time in each pass rather than by repeated subtraction, so
        // rounding does not build up over many rounds.
        const double local = time - round * finishedRounds_;
        const bool finished = complete || local >= round - kActionTimeEpsilon;
        inner_->advanceTo(finished ? round : local);
        if (!finished || stopped()) {
            return;
        }
        ++finishedRounds_;
        running_ = finishedRounds_ < times_;
        if (running_) {
            inner_->startWithTarget(getTarget());
        }
    }
}

unsigned Repeat::roundsCompleteAt(double time, bool complete) const {
    const double round = static_cast<double>(inner_->getDuration());
    // A round without length can't be divided by; all of its rounds are due at once.
    if (complete || round <= kActionTimeEpsilon) {
        return times_;
    }
    // With rounds of 0.5 seconds, time 1.25 gives floor(2.5), so 2 are complete. The tolerance
    // counts a round that falls just short of its end.
    const double rounds = std::floor((time + kActionTimeEpsilon) / round);
    // Written as a negation so that NaN also gives 0.
    if (!(rounds > 0.0)) {
        return 0;
    }
    // Compared as doubles first, since converting a value beyond the range of unsigned is
    // undefined.
    return rounds >= static_cast<double>(times_) ? times_ : static_cast<unsigned>(rounds);
}

RefPtr<Action> Repeat::clone() const {
    return create(inner_.get(), times_);
}

RefPtr<RepeatForever> RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        return nullptr;
    }
    return make<RepeatForever>(action);
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action->cloneFinite()) {}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    roundTime_ = 0.0;
    if (target) {
        inner_->startWithTarget(target);
    }
}

void RepeatForever::stop() {
    // The target serves as the running flag here, so it is read before the base class stops.
    if (getTarget()) {
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    // A NaN or infinite step would otherwise stay in roundTime_ and spoil every later step.
    if (!std::isfinite(dt)) {
        return;
    }
    const double round = static_cast<double>(inner_->getDuration());
    roundTime_ += dt;
    // With rounds of 0.5 seconds and 5000.2 on the clock, about 10000 rounds are due. The time
    // becomes 0.2 + 2048, which plays 4096 rounds and leaves 0.2.
    if (round > kActionTimeEpsilon && roundTime_ / round > kMaxRoundsPerStep) {
        // fmod gives the place in the round exactly, however long the step.
        roundTime_ = std::fmod(roundTime_, round) + round * kMaxRoundsPerStep;
    }
    while (roundTime_ >= round - kActionTimeEpsilon) {
        inner_->advanceTo(round);
        // A missing target means that the round just played stopped this action, so no new round
        // may start.
        if (!getTarget()) {
            return;
        }
        inner_->startWithTarget(getTarget());
        if (round <= kActionTimeEpsilon) {
            // Without a duration there is no time to hand on: one round per step.
            roundTime_ = 0.0;
            return;
        }
        roundTime_ -= round;
    }
    inner_->advanceTo(roundTime_);
}

RefPtr<Action> RepeatForever::clone() const {
    return create(inner_.get());
}

}  // namespace qm
