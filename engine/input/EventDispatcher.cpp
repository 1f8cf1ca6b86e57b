/*
 * Keeps the registered touch, key and custom-event listeners and hands each event to those that
 * may hear it. A touch that begins is offered down a sorted list; listeners that claim it are
 * stored under the touch id, and its later phases go to them alone. Listener lists, stored claims
 * and the copies a dispatch walks share the same registration objects, so clearing one active flag
 * silences a listener in all of them, even in the middle of a loop. Registrations hold plain node
 * pointers, so a node's listeners must be removed by the time the node is gone.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace qm {

namespace {

template <class Listener>
struct Registration {
    std::shared_ptr<Listener> listener;
    Node* node;  // null for fixed priority
    int priority;
    // Grows with each registration, whatever its kind; it settles ties when touch listeners are
    // sorted.
    std::uint64_t order;
    // Cleared on removal and never set again. Adding the same listener later makes a new
    // registration, so claims held by the old one do not come back.
    bool active = true;
};

using TouchRegistration = Registration<EventListenerTouchOneByOne>;
using KeyRegistration = Registration<EventListenerKeyboard>;
using CustomRegistration = Registration<EventListenerCustom>;

// Position of every visible node in the running scene's draw order, clipped content included.
std::unordered_map<const Node*, std::size_t> drawPositions() {
    std::unordered_map<const Node*, std::size_t> positions;
    const std::vector<Node*> nodes = Director::getInstance().inputOrder();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        positions.emplace(nodes[i], i);
    }
    return positions;
}

// Whether a listener bound to the node takes part while the scope owns touches: the scope itself,
// the nodes under it and the nodes that hold it do.
bool withinScope(const Node* node, const Node* scope) {
    // Starts at the node itself, so the scope node counts as within its own scope. The scope must
    // not be null, because the second walk reads its parent.
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        if (n == scope) {
            return true;
        }
    }
    // Climbs from the scope to find a node that holds it. Say a scene holds a menu and a dialog,
    // and the dialog is the scope: the first walk admits a button in the dialog, this one admits
    // the scene, and the menu is met on neither.
    for (const Node* n = scope->getParent(); n != nullptr; n = n->getParent()) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

}  // namespace

struct EventDispatcher::Impl {
    struct ActiveTouch {
        RefPtr<Touch> touch;
        // In the order the touch was offered, which is also the order later phases are delivered
        // in.
        std::vector<std::shared_ptr<TouchRegistration>> claimers;
    };

    std::vector<std::shared_ptr<TouchRegistration>> touchListeners;
    std::vector<std::shared_ptr<KeyRegistration>> keyListeners;
    std::vector<std::shared_ptr<CustomRegistration>> customListeners;
    // Touches claimed by at least one listener when they began, by touch id. An entry stays until
    // its touch ends or is cancelled, even if its claimers are removed meanwhile.
    std::map<int, ActiveTouch> touches;
    std::uint64_t nextOrder = 0;
    TouchScope scope;
    InputHook beforeInput;

    // False for a scene-graph listener that the current scope shuts out.
    static bool admitted(const TouchRegistration& r, const Node* scopeNode) {
        return scopeNode == nullptr || r.node == nullptr || withinScope(r.node, scopeNode);
    }

    // Null both when no scope function is set and when the function names no node; either way
    // every listener is admitted.
    Node* scopeNode() const { return scope ? scope() : nullptr; }

    // Marks the matches before erasing them. Erasing alone would leave them live in stored claims
    // and in the copy a running dispatch is walking.
    template <class R>
    static void deactivate(std::vector<std::shared_ptr<R>>& list,
                           const std::function<bool(const R&)>& match) {
        for (const auto& r : list) {
            if (match(*r)) {
                r->active = false;
            }
        }
        std::erase_if(list, [](const auto& r) { return !r->active; });
    }

    // Refuses a listener that is already in the list, whichever node it was bound to: binding it
    // to another node takes a removal first.
    template <class R, class L>
    void addBound(std::vector<std::shared_ptr<R>>& list, std::shared_ptr<L> listener, Node* node) {
        if (!listener || node == nullptr ||
            std::any_of(list.begin(), list.end(), [&](const auto& r) { return r->listener == listener; })) {
            return;
        }
        list.push_back(std::make_shared<R>(R{std::move(listener), node, 0, ++nextOrder}));
    }

    // Stored claims hold their own pointers to the registrations, so a removed listener would stay
    // in them without this sweep.
    void forgetInactiveClaimers() {
        for (auto& [id, active] : touches) {
            std::erase_if(active.claimers, [](const auto& r) { return !r->active; });
        }
    }

    // A null node means fixed priority here. A listener can be registered once only, so a second
    // add with another node or priority leaves the first as it was.
    void addTouch(std::shared_ptr<EventListenerTouchOneByOne> listener, Node* node, int priority) {
        if (!listener || std::any_of(touchListeners.begin(), touchListeners.end(),
                                     [&](const auto& r) { return r->listener == listener; })) {
            return;
        }
        touchListeners.push_back(std::make_shared<TouchRegistration>(
            TouchRegistration{std::move(listener), node, priority, ++nextOrder}));
    }

    // Listeners in the order they are offered a touch: fixed negative priorities, then scene-graph
    // listeners top-most first, then fixed non-negative priorities.
    std::vector<std::shared_ptr<TouchRegistration>> touchOffers() const {
        const auto positions = drawPositions();
        struct Offer {
            int band;
            long long rank;
            std::uint64_t order;
            std::shared_ptr<TouchRegistration> registration;
        };
        std::vector<Offer> offers;
        for (const auto& r : touchListeners) {
            if (r->node == nullptr) {
                // Priority -5 goes to band 0 and priority 0 to band 2, with the scene-graph
                // listeners in band 1 between them.
                offers.push_back({r->priority < 0 ? 0 : 2, r->priority, r->order, r});
                continue;
            }
            const auto it = positions.find(r->node);
            // A node absent from the draw order is not visible in the running scene, so its
            // listener gets no offer.
            if (it != positions.end()) {
                // The position is negated so that an ascending sort puts the node drawn last
                // first: position 7 gives rank -7, ahead of position 3 with rank -3.
                offers.push_back({1, -static_cast<long long>(it->second), r->order, r});
            }
        }
        std::sort(offers.begin(), offers.end(), [](const Offer& a, const Offer& b) {
            if (a.band != b.band) {
                return a.band < b.band;
            }
            if (a.rank != b.rank) {
                return a.rank < b.rank;
            }
            // Same node or priority: fixed listeners in the order added, scene-graph ones later first.
            return a.band == 1 ? a.order > b.order : a.order < b.order;
        });
        std::vector<std::shared_ptr<TouchRegistration>> out;
        out.reserve(offers.size());
        for (Offer& o : offers) {
            out.push_back(std::move(o.registration));
        }
        return out;
    }

    void began(int touchId, Vec2 worldPoint) {
        // Stays local until the offers are over, out of reach of the sweep that removal runs on
        // stored claims; that is why the claimers are swept again after the loop.
        ActiveTouch active{make<Touch>(touchId, worldPoint), {}};
        const Node* owner = scopeNode();
        for (const auto& r : touchOffers()) {
            const EventListenerTouchOneByOne& l = *r->listener;
            // The active flag is tested first and the scope last: a callback earlier in this loop
            // may have removed the listener along with its node, and the scope test follows the
            // node's parents.
            if (!r->active || !l.isEnabled() || !l.onTouchBegan || !admitted(*r, owner)) {
                continue;
            }
            Event event;
            // Copy: the callback may reassign or drop its own listener.
            const auto callback = l.onTouchBegan;
            const bool claimed = callback(active.touch.get(), &event);
            // The callback may have removed its own listener and still returned true; such a claim
            // is not kept.
            if (claimed && r->active) {
                active.claimers.push_back(r);
            }
            // Looks at the answer, not at the kept claim: a swallowing listener that removes
            // itself while claiming still hides the touch from those below.
            if ((claimed && r->listener->isSwallowTouches()) || event.isStopped()) {
                break;
            }
        }
        // A later listener may have removed one that claimed earlier.
        std::erase_if(active.claimers, [](const auto& r) { return !r->active; });
        // An unclaimed touch is not stored, so its later phases find no entry in follow and go
        // nowhere.
        if (!active.claimers.empty()) {
            touches[touchId] = std::move(active);
        }
    }

    void follow(TouchPhase phase, int touchId, Vec2 worldPoint) {
        const auto found = touches.find(touchId);
        if (found == touches.end()) {
            return;
        }
        // Works on a copy, which holds on to the touch and the registrations while callbacks
        // change or drop the stored entry.
        ActiveTouch active = found->second;
        // A cancel keeps the last known position. When an id begins again, the point passed in
        // belongs to the new touch: an old touch at (10, 10) is cancelled there even if the new
        // one starts at (200, 50).
        if (phase != TouchPhase::CANCELLED) {
            active.touch->moveTo(worldPoint);
        }
        // Claimers that a scope has shut out since the touch began lose it now. They hear the
        // cancel whatever the others do with the event, or a press of theirs would stay held.
        const Node* owner = scopeNode();
        std::vector<std::shared_ptr<TouchRegistration>> shutOut;
        std::erase_if(active.claimers, [&](const auto& r) {
            const bool out = r->active && !admitted(*r, owner);
            if (out) {
                shutOut.push_back(r);
            }
            return out;
        });
        // The stored entry is updated before any callback runs, because a callback can change the
        // map and leave the iterator dangling.
        if (phase != TouchPhase::MOVED) {
            touches.erase(found);
        } else if (!shutOut.empty()) {
            // Stores the shortened list, so a claimer that was shut out is not cancelled again at
            // the next move.
            found->second.claimers = active.claimers;
        }
        for (const auto& r : shutOut) {
            deliver(*r, TouchPhase::CANCELLED, active.touch.get());
        }
        for (const auto& r : active.claimers) {
            if (deliver(*r, phase, active.touch.get())) {
                break;
            }
        }
    }

    // Gives one claimer the phase; true when it stopped the event.
    static bool deliver(const TouchRegistration& r, TouchPhase phase, Touch* touch) {
        const EventListenerTouchOneByOne& l = *r.listener;
        // Checked at each delivery, since a claimer called earlier in the same loop may have
        // removed or disabled this one.
        if (!r.active || !l.isEnabled()) {
            return false;
        }
        const auto& member = phase == TouchPhase::MOVED   ? l.onTouchMoved
                             : phase == TouchPhase::ENDED ? l.onTouchEnded
                                                          : l.onTouchCancelled;
        // A claimer with no handler for this phase cannot stop the event, so the next claimer
        // still hears it.
        if (!member) {
            return false;
        }
        Event event;
        // Copied so that the handler can be replaced or cleared while it runs.
        const auto callback = member;
        callback(touch, &event);
        return event.isStopped();
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete; unique_ptr cannot delete a type that is only declared, as
// it is in the header.
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addListenerWithSceneGraphPriority(std::shared_ptr<EventListenerTouchOneByOne> listener,
                                                        Node* node) {
    // Without this test a null node would register the listener as a fixed-priority one with
    // priority 0.
    if (node != nullptr) {
        impl_->addTouch(std::move(listener), node, 0);
    }
}

void EventDispatcher::addListenerWithSceneGraphPriority(std::shared_ptr<EventListenerKeyboard> listener,
                                                        Node* node) {
    impl_->addBound(impl_->keyListeners, std::move(listener), node);
}

void EventDispatcher::addListenerWithSceneGraphPriority(std::shared_ptr<EventListenerCustom> listener,
                                                        Node* node) {
    impl_->addBound(impl_->customListeners, std::move(listener), node);
}

void EventDispatcher::addListenerWithFixedPriority(std::shared_ptr<EventListenerTouchOneByOne> listener,
                                                   int priority) {
    impl_->addTouch(std::move(listener), nullptr, priority);
}

void EventDispatcher::removeListener(const std::shared_ptr<EventListenerTouchOneByOne>& listener) {
    Impl::deactivate<TouchRegistration>(impl_->touchListeners,
                                        [&](const TouchRegistration& r) { return r.listener == listener; });
    impl_->forgetInactiveClaimers();
}

void EventDispatcher::removeListener(const std::shared_ptr<EventListenerKeyboard>& listener) {
    Impl::deactivate<KeyRegistration>(impl_->keyListeners,
                                      [&](const KeyRegistration& r) { return r.listener == listener; });
}

void EventDispatcher::removeListener(const std::shared_ptr<EventListenerCustom>& listener) {
    Impl::deactivate<CustomRegistration>(impl_->customListeners,
                                         [&](const CustomRegistration& r) { return r.listener == listener; });
}

// Claims of the node's listeners go without a cancel event: once inactive, they are passed over by
// delivery.
void EventDispatcher::removeListenersForNode(Node* node) {
    if (node == nullptr) {
        return;
    }
    Impl::deactivate<TouchRegistration>(impl_->touchListeners,
                                        [node](const TouchRegistration& r) { return r.node == node; });
    Impl::deactivate<KeyRegistration>(impl_->keyListeners,
                                      [node](const KeyRegistration& r) { return r.node == node; });
    Impl::deactivate<CustomRegistration>(impl_->customListeners,
                                         [node](const CustomRegistration& r) { return r.node == node; });
    impl_->forgetInactiveClaimers();
}

void EventDispatcher::removeAllListeners() {
    Impl::deactivate<TouchRegistration>(impl_->touchListeners, [](const TouchRegistration&) { return true; });
    Impl::deactivate<KeyRegistration>(impl_->keyListeners, [](const KeyRegistration&) { return true; });
    Impl::deactivate<CustomRegistration>(impl_->customListeners,
                                         [](const CustomRegistration&) { return true; });
    // Dropped without a cancel; later phases of these touches find no entry. The touch scope and
    // the input hook stay set.
    impl_->touches.clear();
}

void EventDispatcher::setTouchScope(TouchScope scope) {
    impl_->scope = std::move(scope);
}

void EventDispatcher::setBeforeInput(InputHook hook) {
    impl_->beforeInput = std::move(hook);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, Vec2 worldPoint) {
    // Runs before the scope and the draw order are read, so changes the hook makes to the scene
    // count for this same event.
    if (impl_->beforeInput) {
        impl_->beforeInput();
    }
    if (phase == TouchPhase::BEGAN) {
        // A touch id that begins again ends the old touch first.
        impl_->follow(TouchPhase::CANCELLED, touchId, worldPoint);
        impl_->began(touchId, worldPoint);
        return;
    }
    impl_->follow(phase, touchId, worldPoint);
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (impl_->beforeInput) {
        impl_->beforeInput();
    }
    // Listeners of nodes in the running scene, the latest added first.
    const auto listeners = impl_->keyListeners;
    // Walks a copy, since a callback that adds or removes listeners changes the member list and
    // would invalidate its iterators.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        const KeyRegistration& r = **it;
        // The order matters: a removed listener's node may be gone, so the node is read only once
        // the registration is known to be active.
        if (!r.active || !r.listener->isEnabled() || !r.node->isRunning()) {
            continue;
        }
        const auto callback = pressed ? r.listener->onKeyPressed : r.listener->onKeyReleased;
        if (!callback) {
            continue;
        }
        Event event;
        callback(code, &event);
        if (event.isStopped()) {
            break;
        }
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    const auto listeners = impl_->customListeners;
    // One event object serves all listeners, unlike touches and keys, where each callback gets a
    // fresh one. The input hook is not called for custom events.
    EventCustom event(name, userData);
    for (const auto& r : listeners) {
        // Names must match exactly. The node is not consulted, so listeners of nodes off the scene
        // hear the event too.
        if (!r->active || !r->listener->isEnabled() || r->listener->getEventName() != name) {
            continue;
        }
        const auto callback = r->listener->getCallback();
        if (callback) {
            callback(&event);
        }
        if (event.isStopped()) {
            break;
        }
    }
}

}  // namespace qm
