#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace qm {

namespace {

// Frame times are floats; a sum that lands a rounding error short of an interval still counts as
// reaching it, so timings hold to the frame.
constexpr double kTolerance = 1e-6;

bool reached(double elapsed, double target) {
    return elapsed + kTolerance >= target;
}

}  // namespace

struct Scheduler::Impl {
    struct Entry {
        Callback callback;
        const void* target;
        std::string key;
        double interval;
        int remaining;  // calls still to come after the next one; -1 forever
        double delay;
        bool waiting;        // the delay before the first call has not passed yet
        double phase = 0.0;  // time towards the next call
        double sinceLast = 0.0;
        bool removed = false;
        std::uint64_t addedIn = 0;  // the update during which it was scheduled: first runs in the next
    };
    struct DrawingEntry {
        DrawingCallback callback;
        const void* target;
        std::string key;
    };

    // Entries live on the heap, so a callback runs in place while others are scheduled.
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<DrawingEntry> drawing;
    std::set<const void*> paused;
    std::uint64_t currentUpdate = 0;  // non-zero while an update runs
    std::uint64_t updates = 0;
    bool anyRemoved = false;
    bool posing = false;

    bool updating() const { return currentUpdate != 0; }

    Entry* find(const void* target, const std::string& key) const {
        for (const auto& e : entries) {
            if (!e->removed && e->target == target && e->key == key) {
                return e.get();
            }
        }
        return nullptr;
    }

    void remove(Entry* entry) {
        entry->removed = true;
        anyRemoved = true;
        if (!updating()) {
            purge();
        }
    }

    void purge() {
        if (!anyRemoved) {
            return;
        }
        anyRemoved = false;
        // Callbacks may own captures whose destruction reschedules; destroy them after the erase.
        std::vector<std::unique_ptr<Entry>> dropped;
        auto keep = entries.begin();
        for (auto& e : entries) {
            if (e->removed) {
                dropped.push_back(std::move(e));
            } else {
                *keep++ = std::move(e);
            }
        }
        entries.erase(keep, entries.end());
    }

    // While posing, removed drawing entries are only emptied, and erased after.
    void removeDrawing(const void* target, const std::string* key) {
        for (DrawingEntry& e : drawing) {
            if (e.target == target && (key == nullptr || e.key == *key)) {
                e.callback = nullptr;
            }
        }
        eraseEmptiedDrawing();
    }
    void eraseEmptiedDrawing() {
        if (!posing) {
            std::erase_if(drawing, [](const DrawingEntry& e) { return !e.callback; });
        }
    }

    // Advances one entry by dt; returns the dt to call it with, or a negative value for no call.
    static double advance(Entry& e, double dt) {
        e.phase += dt;
        e.sinceLast += dt;
        if (e.waiting) {
            if (!reached(e.phase, e.delay)) {
                return -1.0;
            }
            e.waiting = false;
            e.phase = std::max(0.0, e.phase - e.delay);
        } else if (e.interval > 0.0) {
            if (!reached(e.phase, e.interval)) {
                return -1.0;
            }
            // One call a frame at most; a long frame keeps only the remainder of the interval.
            e.phase = std::max(0.0, std::fmod(e.phase + kTolerance, e.interval) - kTolerance);
        } else {
            e.phase = 0.0;
        }
        const double callDt = e.sinceLast;
        e.sinceLast = 0.0;
        return callDt;
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback callback, const void* target, const std::string& key, float interval,
                         int repeat, float delay) {
    if (!callback) {
        return;
    }
    // Scheduling a key again replaces it; the new timing starts now.
    if (Impl::Entry* old = impl_->find(target, key)) {
        impl_->remove(old);
    }
    auto entry = std::make_unique<Impl::Entry>();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->key = key;
    entry->interval = std::max(0.0, static_cast<double>(interval));
    entry->remaining = repeat < 0 ? -1 : repeat;
    entry->delay = std::max(0.0, static_cast<double>(delay));
    entry->waiting = entry->delay > 0.0;
    entry->addedIn = impl_->currentUpdate;
    impl_->entries.push_back(std::move(entry));
}

void Scheduler::scheduleDrawing(DrawingCallback callback, const void* target, const std::string& key) {
    if (!callback) {
        return;
    }
    impl_->removeDrawing(target, &key);
    impl_->drawing.push_back({std::move(callback), target, key});
}

void Scheduler::poseForDrawing() {
    if (impl_->posing) {
        return;
    }
    impl_->posing = true;
    // Callbacks scheduled meanwhile first pose next time.
    const std::size_t count = impl_->drawing.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Called through a copy: scheduling may reallocate the list.
        if (const DrawingCallback callback = impl_->drawing[i].callback) {
            callback(elapsed_);
        }
    }
    impl_->posing = false;
    impl_->eraseEmptiedDrawing();
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Impl::Entry* e = impl_->find(target, key)) {
        impl_->remove(e);
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (const auto& e : impl_->entries) {
        if (e->target == target && !e->removed) {
            e->removed = true;
            impl_->anyRemoved = true;
        }
    }
    impl_->removeDrawing(target, nullptr);
    impl_->paused.erase(target);
    if (!impl_->updating()) {
        impl_->purge();
    }
}

void Scheduler::unscheduleAll() {
    for (const auto& e : impl_->entries) {
        e->removed = true;
    }
    impl_->anyRemoved = !impl_->entries.empty();
    for (Impl::DrawingEntry& e : impl_->drawing) {
        e.callback = nullptr;
    }
    impl_->eraseEmptiedDrawing();
    impl_->paused.clear();
    if (!impl_->updating()) {
        impl_->purge();
    }
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return impl_->find(target, key) != nullptr;
}

void Scheduler::pauseTarget(const void* target) {
    impl_->paused.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    impl_->paused.erase(target);
}

void Scheduler::update(float dt) {
    const double scaled = static_cast<double>(dt) * static_cast<double>(timeScale_);
    if (impl_->updating()) {
        return;
    }
    elapsed_ += scaled;
    impl_->currentUpdate = ++impl_->updates;
    // Entries are only appended while updating, so indices stay valid; new ones are skipped.
    const std::size_t count = impl_->entries.size();
    const bool anyPaused = !impl_->paused.empty();
    for (std::size_t i = 0; i < count; ++i) {
        Impl::Entry* e = impl_->entries[i].get();
        if (e->removed || e->addedIn == impl_->currentUpdate ||
            (anyPaused && impl_->paused.count(e->target) != 0)) {
            continue;
        }
        const double callDt = Impl::advance(*e, scaled);
        if (callDt < 0.0) {
            continue;
        }
        if (e->remaining == 0) {
            e->removed = true;
            impl_->anyRemoved = true;
        } else if (e->remaining > 0) {
            --e->remaining;
        }
        // Called in place: an entry removed meanwhile (itself included) stays until the purge
        // after the update, and scheduling moves only the pointers to the entries.
        e->callback(static_cast<float>(callDt));
    }
    impl_->currentUpdate = 0;
    impl_->purge();
}

}  // namespace qm
