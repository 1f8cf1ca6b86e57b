#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Node.h"

namespace qm {

class Event;
class EventListenerTouchOneByOne;
class Touch;

// What a widget's touch callback hears. A press that is released inside the widget ends with ENDED;
// released outside, taken over by a scrolling parent, or cancelled by the system, with CANCELED.
enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

// Where widget images come from: LOCAL names are files under the asset root, PLIST names are frames
// of atlases already in the sprite-frame cache.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

// A node that can take touches on its own. With touch enabled it registers a one-by-one listener
// (scene-graph priority) and claims a touch that begins inside its content rectangle, in world space.
// It takes no touch while it, or any widget above it, is disabled, while it or an ancestor is hidden,
// or where a clipping scroll view above it does not show the point.
//
// Default anchor (0.5, 0.5), touch disabled, swallowing on, touches propagated to parent widgets
// (a scroll view uses that to scroll when a drag starts on one of its buttons).
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static RefPtr<Widget> create();

    // --- state -----------------------------------------------------------------------------------
    // Enabling also sets the bright state to the same value (a disabled widget looks disabled).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Pressed look; follows the finger while a press is held.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // --- touches ---------------------------------------------------------------------------------
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    // True when the world point lies in the content rectangle.
    virtual bool hitTest(Vec2 worldPoint) const;
    // False when a clipping scroll view above this widget does not contain the world point.
    bool isClippingParentContainsPoint(Vec2 worldPoint) const;
    // A clipping widget shows its descendants only inside its content rectangle: touches outside it
    // miss them, and the renderer will cut their drawing to getClippingRect().
    void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const { return clippingEnabled_; }
    // The content rectangle in world space.
    Rect getClippingRect() const;
    // True when this widget and every widget above it are enabled.
    bool isEnabledInTree() const;

    // World points of the current (or last) press.
    Vec2 getTouchBeganPosition() const { return touchBeganPosition_; }
    Vec2 getTouchMovePosition() const { return touchMovePosition_; }
    Vec2 getTouchEndPosition() const { return touchEndPosition_; }
    // True while a press of this widget is held and its callback still hears it.
    bool isPressActive() const { return pressActive_; }

    // Ends the current press early: the look goes back to normal and the callback hears CANCELED
    // now and nothing more of this touch. Parent widgets keep hearing the touch.
    void cancelPress();

    // A descendant widget reports each event of its touch here (when it propagates touches).
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    void onEnter() override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    Widget();
    ~Widget() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // Called whenever enabled, bright or highlighted changes: subclasses update their look.
    virtual void onPressStateChanged() {}

private:
    void propagate(TouchEventType type, Touch* touch);
    void emit(TouchEventType type);
    bool containsForPress(Vec2 worldPoint) const;

    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool clippingEnabled_ = false;
    bool touching_ = false;     // the listener holds a touch
    bool pressActive_ = false;  // the callback still hears that touch
    TouchCallback touchCallback_;
    std::shared_ptr<EventListenerTouchOneByOne> listener_;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;
};

}  // namespace qm
