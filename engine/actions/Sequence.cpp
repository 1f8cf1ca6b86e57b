/*
 * Plays its parts in order, with current_ naming the part in progress and currentStarted_ telling
 * whether it has been started. Both update and advanceTo end up in one loop, which finishes as
 * many parts as the time covers. Each part gets time counted from its own offset in starts_.
 */
#include "engine/actions/Sequence.h"

namespace qm {

namespace {

// Sums in double to limit rounding, and skips nulls just as the constructor does, so the duration
// matches the stored parts.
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
    double start = 0.0;
    for (const FiniteTimeAction* part : parts) {
        if (part) {
            parts_.push_back(part->cloneFinite());
            // parts_ and starts_ grow together, so one index serves both.
            starts_.push_back(start);
            start += static_cast<double>(part->getDuration());
        }
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    if (target && !parts_.empty()) {
        parts_.front()->startWithTarget(target);
        currentStarted_ = true;
    }
}

void Sequence::stop() {
    if (current_ < parts_.size() && currentStarted_) {
        // Cleared before the part is stopped, so a nested call to stop does not stop it twice.
        currentStarted_ = false;
        parts_[current_]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    advanceTo(static_cast<double>(t) * static_cast<double>(getDuration()));
}

void Sequence::advanceTo(double time) {
    const bool complete = reachedEnd(time);
    while (current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].get();
        // A later part starts only when it is reached, so it sees the target as the earlier parts
        // left it.
        if (!currentStarted_) {
            part->startWithTarget(getTarget());
            currentStarted_ = true;
        }
        const double partDuration = static_cast<double>(part->getDuration());
        const double local = time - starts_[current_];
        // With parts of 1 and 2 seconds and time 1.5, the first finishes and the second is
        // advanced to 0.5. At the end of the sequence, complete finishes the remaining parts
        // whatever their local time.
        const bool finished = complete || local >= partDuration - kActionTimeEpsilon;
        part->advanceTo(finished ? partDuration : local);
        // A part such as RemoveSelf can stop the whole sequence, and then no later part may start.
        if (!finished || stopped()) {
            return;
        }
        currentStarted_ = false;
        ++current_;
    }
}

RefPtr<Action> Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (const RefPtr<FiniteTimeAction>& part : parts_) {
        parts.push_back(part.get());
    }
    return create(parts);
}

}  // namespace qm
