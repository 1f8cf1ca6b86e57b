/*
 * Plays several finite actions side by side as one interval. The constructor clones the parts and
 * takes the longest duration as its own; update() turns progress into seconds and hands them to
 * advanceTo(), which drives the parts still marked running.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace qm {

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
        part.running = target != nullptr;
        if (part.running) {
            part.action->startWithTarget(target);
        }
    }
}

void Spawn::stop() {
    // The flag is cleared before the part's stop(), so a nested call cannot stop the same part
    // twice.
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
        if (!part.running) {
            continue;
        }
        const double partDuration = static_cast<double>(part.action->getDuration());
        // With parts of 1 s and 3 s, t = 0.5 gives 1.5 s: the first part is advanced to exactly 1
        // s and retired, the second to 1.5 s.
        const bool finished = time >= partDuration - kActionTimeEpsilon;
        part.action->advanceTo(finished ? partDuration : time);
        // If the part's own advance led to stop(), running is already false and must stay so.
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

}  // namespace qm
