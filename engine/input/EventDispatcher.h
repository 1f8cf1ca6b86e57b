#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Touch.h"

namespace qm {

class Node;
class Event;

// Touch listener that takes one touch at a time: onTouchBegan returns true to claim the touch, and
// only listeners that claimed it then receive its moved, ended and cancelled events. With swallowing
// on, a claimed touch is not offered to listeners below; without it, a listener below may claim the
// same touch as well (claimers then hear it in the order they were offered it).
class EventListenerTouchOneByOne {
public:
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    bool swallow_ = false;
    bool enabled_ = true;
};

class EventListenerKeyboard {
public:
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

// Carries a dispatch; a listener may stop propagation to listeners below it.
class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

// An engine notice by name (the rendering context was made anew, say), with optional data.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_;
};

class EventListenerCustom {
public:
    EventListenerCustom(std::string eventName, std::function<void(EventCustom*)> callback)
        : eventName_(std::move(eventName)), callback_(std::move(callback)) {}
    const std::string& getEventName() const { return eventName_; }
    const std::function<void(EventCustom*)>& getCallback() const { return callback_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    std::string eventName_;
    std::function<void(EventCustom*)> callback_;
    bool enabled_ = true;
};

// Delivers touches and keys. Listeners bound to a node with scene-graph priority are offered events
// top-most first (reverse draw order; several on one node: the latest added first); only listeners
// whose node is running and visible (with all its ancestors) take part. Fixed-priority listeners
// come before (negative) or after (zero or positive) them, lower priorities first. Keyboard
// listeners hear keys while their node is running, the latest added first. Listeners added during a
// dispatch first hear the next event; removed ones hear nothing more. Adding a listener that is
// already registered does nothing. Custom listeners hear their event by name, in the order added,
// whether or not their node is on screen: a notice such as a new rendering context concerns nodes
// off the scene as much as those on it.
//
// A touch scope makes one node own every touch (a modal layer): while it names a node, scene-graph
// listeners are offered touches only when bound to that node, to a node under it or to a node that
// holds it; what lies beside or below it neither claims nor hears a touch. A touch claimed before
// the scope came is taken from claimers outside it: they hear it cancelled, then nothing more.
// Fixed-priority listeners are not bound to the scene and hear touches as before.
class EventDispatcher {
public:
    // Names the node that owns touches now, or null for none; asked at every touch event.
    using TouchScope = std::function<Node*()>;
    using InputHook = std::function<void()>;

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addListenerWithSceneGraphPriority(std::shared_ptr<EventListenerTouchOneByOne> listener, Node* node);
    void addListenerWithSceneGraphPriority(std::shared_ptr<EventListenerKeyboard> listener, Node* node);
    void addListenerWithFixedPriority(std::shared_ptr<EventListenerTouchOneByOne> listener, int priority);
    void removeListener(const std::shared_ptr<EventListenerTouchOneByOne>& listener);
    void removeListener(const std::shared_ptr<EventListenerKeyboard>& listener);
    void addListenerWithSceneGraphPriority(std::shared_ptr<EventListenerCustom> listener, Node* node);
    void removeListener(const std::shared_ptr<EventListenerCustom>& listener);
    // Drops every listener bound to the node (done when the node is destroyed).
    void removeListenersForNode(Node* node);
    // Keeps the scope: it belongs to whoever set it, not to the listeners.
    void removeAllListeners();

    // Replaces the touch scope; an empty one lets every listener take part again.
    void setTouchScope(TouchScope scope);
    // Called before every touch and key event is handed to the listeners (empty: nothing).
    void setBeforeInput(InputHook hook);

    // Touch points are world points. A touch id that began stays claimed until ended or cancelled; a
    // began with an id still active cancels the old touch first.
    void dispatchTouch(TouchPhase phase, int touchId, Vec2 worldPoint);
    void dispatchKey(KeyCode code, bool pressed);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm
