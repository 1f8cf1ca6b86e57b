#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace qm {

struct ActionManager::Impl {
    struct Running {
        RefPtr<Action> action;  // empty once taken out during an update, until the update ends
        std::uint64_t addedIn;  // the update during which it was added (0: outside any update)
    };
    struct Entry {
        RefPtr<Node> target;  // retained while it has actions
        std::vector<Running> actions;
        bool paused = false;
        bool gone = false;  // lost its last action during the update under way
    };

    // Taken out of the tables: stopped, then let go once the tables are consistent again, because
    // releasing a target or an action can destroy nodes that call back into the manager.
    // Each is stopped once: an action run again before it is let go (a reused one) keeps running.
    struct Released {
        std::vector<RefPtr<Action>> actions;
        RefPtr<Node> target;
        bool stopped = false;

        Released() = default;
        Released(Released&&) = default;
        Released& operator=(Released&&) = default;
        ~Released() { stop(); }
        void stop() {
            if (stopped) {
                return;
            }
            stopped = true;
            for (const RefPtr<Action>& action : actions) {
                if (action->getTarget() != nullptr) {
                    action->stop();
                }
            }
        }
    };

    // Targets in the order they first got actions; lookup by target. While an update runs the
    // entries stay where they are: what is taken out leaves an empty slot (an action) or a gone
    // entry, both dropped once the update is over, so the update walks the tables in place.
    std::vector<Entry*> order;
    std::unordered_map<const Node*, std::unique_ptr<Entry>> entries;
    std::uint64_t currentUpdate = 0;  // non-zero while an update runs
    std::uint64_t updates = 0;
    // What an update took out: stopped at once, let go after the update.
    std::vector<Released> takenOut;
    std::vector<std::unique_ptr<Entry>> goneEntries;
    bool slotsEmptied = false;

    bool updating() const { return currentUpdate != 0; }

    Entry* find(const Node* target) const {
        const auto it = entries.find(target);
        return it == entries.end() ? nullptr : it->second.get();
    }

    // Outside an update the result is let go by the caller; during one it is kept until its end.
    Released extract(const Node* target) {
        Released released;
        const auto it = entries.find(target);
        if (it == entries.end()) {
            return released;
        }
        Entry* entry = it->second.get();
        for (Running& r : entry->actions) {
            if (r.action) {
                released.actions.push_back(std::move(r.action));
            }
        }
        entry->actions.clear();
        released.target = std::move(entry->target);
        if (updating()) {
            entry->gone = true;
            goneEntries.push_back(std::move(it->second));
        } else {
            order.erase(std::find(order.begin(), order.end(), entry));
        }
        entries.erase(it);
        return keep(std::move(released));
    }

    // Takes one action out of its target's list, and the target's entry when that was its last.
    Released takeAction(Entry& entry, std::size_t index) {
        RefPtr<Action> action = std::move(entry.actions[index].action);
        if (updating()) {
            slotsEmptied = true;
        } else {
            entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
        }
        const bool last = std::none_of(entry.actions.begin(), entry.actions.end(),
                                       [](const Running& r) { return static_cast<bool>(r.action); });
        Released released = last ? extract(entry.target.get()) : Released{};
        released.actions.push_back(std::move(action));
        return keep(std::move(released));
    }

    // During an update what is taken out is stopped now and held until the update ends.
    Released keep(Released released) {
        if (!updating()) {
            return released;
        }
        released.stop();
        takenOut.push_back(std::move(released));
        return {};
    }

    // After an update: the emptied slots and gone entries are dropped, then what was taken out is
    // let go (which may call back into the manager, now consistent again).
    void settle() {
        if (slotsEmptied) {
            slotsEmptied = false;
            for (Entry* entry : order) {
                std::erase_if(entry->actions, [](const Running& r) { return !r.action; });
            }
        }
        if (!goneEntries.empty()) {
            std::erase_if(order, [](const Entry* entry) { return entry->gone; });
            goneEntries.clear();
        }
        std::vector<Released> released = std::move(takenOut);
        released.clear();
        if (takenOut.empty()) {
            takenOut = std::move(released);  // keeps the storage for the next update
        }
    }

    static std::ptrdiff_t indexOf(const Entry& entry, const Action* action) {
        const auto it = std::find_if(entry.actions.begin(), entry.actions.end(),
                                     [action](const Running& r) { return r.action.get() == action; });
        return it == entry.actions.end() ? -1 : it - entry.actions.begin();
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        return;
    }
    Impl::Entry* entry = impl_->find(target);
    if (entry == nullptr) {
        auto made = std::make_unique<Impl::Entry>();
        entry = made.get();
        entry->target = RefPtr<Node>(target);
        entry->paused = paused;
        impl_->entries.emplace(target, std::move(made));
        impl_->order.push_back(entry);
    }
    if (Impl::indexOf(*entry, action) >= 0) {
        return;
    }
    entry->actions.push_back({RefPtr<Action>(action), impl_->currentUpdate});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) {
        return;
    }
    Impl::Entry* entry = impl_->find(action->getTarget());
    if (entry == nullptr) {
        return;
    }
    const std::ptrdiff_t index = Impl::indexOf(*entry, action);
    if (index >= 0) {
        const auto released = impl_->takeAction(*entry, static_cast<std::size_t>(index));
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    const Impl::Released released = impl_->extract(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl::Entry* entry = impl_->find(target);
    if (entry == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i].action && entry->actions[i].action->getTag() == tag) {
            const auto released = impl_->takeAction(*entry, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Impl::Entry* entry = impl_->find(target);
    if (entry == nullptr) {
        return nullptr;
    }
    for (const Impl::Running& r : entry->actions) {
        if (r.action && r.action->getTag() == tag) {
            return r.action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Entry* entry = impl_->find(target);
    if (entry == nullptr) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(entry->actions.begin(), entry->actions.end(),
                      [](const Impl::Running& r) { return static_cast<bool>(r.action); }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Impl::Entry* entry = impl_->find(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Entry* entry = impl_->find(target)) {
        entry->paused = false;
    }
}

void ActionManager::removeAllActions() {
    std::vector<Impl::Released> released;
    for (std::size_t i = 0; i < impl_->order.size();) {
        Impl::Entry* entry = impl_->order[i];
        if (entry->gone) {
            ++i;
            continue;
        }
        released.push_back(impl_->extract(entry->target.get()));
        // Outside an update the entry left the order; during one it stays, gone.
        i += impl_->updating() ? 1 : 0;
    }
}

void ActionManager::update(float dt) {
    if (impl_->updating()) {
        return;
    }
    impl_->currentUpdate = ++impl_->updates;
    // Entries added during the update hold only actions added during it: they are not walked.
    const std::size_t targets = impl_->order.size();
    for (std::size_t i = 0; i < targets; ++i) {
        Impl::Entry* entry = impl_->order[i];
        // Actions added during a step are appended (the list may move): slots are read by index.
        for (std::size_t k = 0; k < entry->actions.size() && !entry->gone && !entry->paused; ++k) {
            Action* action = entry->actions[k].action.get();
            if (action == nullptr || entry->actions[k].addedIn == impl_->currentUpdate) {
                continue;
            }
            action->step(dt);
            // A step may have taken its own action out (its slot is then empty) or the whole entry.
            if (!entry->gone && entry->actions[k].action.get() == action && action->isDone()) {
                impl_->takeAction(*entry, k);
            }
        }
    }
    impl_->currentUpdate = 0;
    impl_->settle();
}

}  // namespace qm
