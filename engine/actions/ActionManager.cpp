#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace qm {

struct ActionManager::Impl {
    struct Running {
        RefPtr<Action> action;
        std::uint64_t addedIn;  // the update during which it was added (0: outside any update)
    };
    struct Entry {
        RefPtr<Node> target;  // retained while it has actions
        std::vector<Running> actions;
        bool paused = false;
    };

    // Targets in the order they first got actions; lookup by target.
    std::vector<Node*> order;
    std::unordered_map<const Node*, Entry> entries;
    std::uint64_t currentUpdate = 0;  // non-zero while an update runs
    std::uint64_t updates = 0;
    // Moves on whenever an entry, an action list or a paused flag changes, so that an update looks
    // its entry up again only after a step changed the tables.
    std::uint64_t changes = 0;
    // What an update holds while it steps, kept between updates so their storage is reused.
    std::vector<RefPtr<Node>> heldTargets;
    std::vector<RefPtr<Action>> heldActions;

    Entry* find(const Node* target) {
        const auto it = entries.find(target);
        return it == entries.end() ? nullptr : &it->second;
    }
    const Entry* find(const Node* target) const {
        const auto it = entries.find(target);
        return it == entries.end() ? nullptr : &it->second;
    }

    // Taken out of the tables: stopped, then let go once the tables are consistent again, because
    // releasing a target or an action can destroy nodes that call back into the manager.
    struct Released {
        std::vector<RefPtr<Action>> actions;
        RefPtr<Node> target;

        Released() = default;
        Released(Released&&) = default;
        Released& operator=(Released&&) = default;
        ~Released() {
            for (const RefPtr<Action>& action : actions) {
                if (action->getTarget() != nullptr) {
                    action->stop();
                }
            }
        }
    };

    Released extract(const Node* target) {
        Released released;
        const auto it = entries.find(target);
        if (it == entries.end()) {
            return released;
        }
        for (Running& r : it->second.actions) {
            released.actions.push_back(std::move(r.action));
        }
        released.target = std::move(it->second.target);
        entries.erase(it);
        ++changes;
        order.erase(std::find(order.begin(), order.end(), target));
        return released;
    }

    // Takes one action out of its target's list, and the target's entry when that was its last.
    Released takeAction(Entry& entry, std::size_t index) {
        RefPtr<Action> action = std::move(entry.actions[index].action);
        entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
        ++changes;
        Released released = entry.actions.empty() ? extract(entry.target.get()) : Released{};
        released.actions.push_back(std::move(action));
        return released;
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
        entry = &impl_->entries[target];
        entry->target = RefPtr<Node>(target);
        entry->paused = paused;
        impl_->order.push_back(target);
    }
    if (Impl::indexOf(*entry, action) >= 0) {
        return;
    }
    entry->actions.push_back({RefPtr<Action>(action), impl_->currentUpdate});
    ++impl_->changes;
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
        if (entry->actions[i].action->getTag() == tag) {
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
        if (r.action->getTag() == tag) {
            return r.action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Entry* entry = impl_->find(target);
    return entry == nullptr ? 0 : entry->actions.size();
}

void ActionManager::pauseTarget(Node* target) {
    if (Impl::Entry* entry = impl_->find(target)) {
        entry->paused = true;
        ++impl_->changes;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Entry* entry = impl_->find(target)) {
        entry->paused = false;
        ++impl_->changes;
    }
}

void ActionManager::removeAllActions() {
    std::vector<Impl::Released> released;
    while (!impl_->order.empty()) {
        released.push_back(impl_->extract(impl_->order.front()));
    }
}

void ActionManager::update(float dt) {
    if (impl_->currentUpdate != 0) {
        return;
    }
    impl_->currentUpdate = ++impl_->updates;
    // Everything is held for the whole update: a step may remove (and so release) any target or
    // action, its own included. The buffers are taken out of the manager while in use.
    std::vector<RefPtr<Node>> targets = std::move(impl_->heldTargets);
    std::vector<RefPtr<Action>> actions = std::move(impl_->heldActions);
    for (Node* target : impl_->order) {
        targets.emplace_back(target);
    }
    for (const RefPtr<Node>& target : targets) {
        Impl::Entry* entry = impl_->find(target.get());
        if (entry == nullptr || entry->paused) {
            continue;
        }
        actions.clear();
        for (const Impl::Running& r : entry->actions) {
            if (r.addedIn != impl_->currentUpdate) {
                actions.push_back(r.action);
            }
        }
        std::uint64_t seen = impl_->changes;
        for (const RefPtr<Action>& action : actions) {
            if (impl_->changes != seen) {
                entry = impl_->find(target.get());
                if (entry == nullptr || entry->paused) {
                    break;
                }
                seen = impl_->changes;
            }
            std::ptrdiff_t index = Impl::indexOf(*entry, action.get());
            if (index < 0) {
                continue;
            }
            action->step(dt);
            if (impl_->changes != seen) {
                entry = impl_->find(target.get());
                if (entry == nullptr) {
                    break;
                }
                index = Impl::indexOf(*entry, action.get());
                seen = impl_->changes;
            }
            if (index >= 0 && action->isDone()) {
                const Impl::Released released = impl_->takeAction(*entry, static_cast<std::size_t>(index));
            }
        }
    }
    impl_->currentUpdate = 0;
    // Letting go may destroy nodes that call back into the manager; the buffers go back after.
    actions.clear();
    targets.clear();
    impl_->heldActions = std::move(actions);
    impl_->heldTargets = std::move(targets);
}

}  // namespace qm
