/*
 * Turns the touches of one listener into a press with a look, a callback and reports to the
 * widgets above. Two flags carry the state: touching_ lasts as long as the listener holds the
 * touch, while pressActive_ may end sooner through cancelPress. The touch handlers update their
 * own state first, then tell the ancestors through propagate, and call the callback last. An
 * ancestor can therefore take the press over before the callback hears the event, which is how a
 * scroll view turns a press on a child into a scroll.
 */
#include "engine/ui/Widget.h"

#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

namespace qm {

RefPtr<Widget> Widget::create() {
    return make<Widget>();
}

Widget::Widget() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Widget::~Widget() {
    // The listener's lambdas hold a bare this pointer, so it must be out of the dispatcher before
    // the widget is gone.
    if (listener_) {
        Director::getInstance().getEventDispatcher().removeListener(listener_);
    }
}

// --- state ---------------------------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    bright_ = enabled;
    if (!enabled && touching_) {
        // A press held while the widget is disabled can no longer end as a click.
        highlighted_ = false;
    }
    onPressStateChanged();
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    // onTouchMoved calls this on every move of an active press; the early return spares subclasses
    // a look update when nothing changed.
    if (highlighted_ == highlighted) {
        return;
    }
    highlighted_ = highlighted;
    onPressStateChanged();
}

bool Widget::isEnabledInTree() const {
    for (const Node* n = this; n != nullptr; n = n->getParent()) {
        // Plain nodes between widgets have no enabled state and are passed over.
        const auto* w = dynamic_cast<const Widget*>(n);
        if (w != nullptr && !w->enabled_) {
            return false;
        }
    }
    return true;
}

// --- touches -------------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    if (enabled) {
        listener_ = std::make_shared<EventListenerTouchOneByOne>();
        // listener_ exists only while touch is enabled, so a swallow setting made earlier is kept
        // in swallowTouches_ and applied here.
        listener_->setSwallowTouches(swallowTouches_);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        dispatcher.addListenerWithSceneGraphPriority(listener_, this);
    } else {
        dispatcher.removeListener(listener_);
        listener_.reset();
        // The listener hears nothing more of a held touch: drop the press without a callback.
        touching_ = false;
        pressActive_ = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_) {
        listener_->setSwallowTouches(swallow);
    }
}

void Widget::onEnter() {
    Node::onEnter();
    // The dispatcher drops every listener when the director is reset; a widget that is shown again
    // registers anew (adding a registered listener does nothing).
    if (listener_) {
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_, this);
    }
}

bool Widget::hitTest(Vec2 worldPoint) const {
    // Testing in the widget's own space makes the hit area follow its rotation and scale.
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

Rect Widget::getClippingRect() const {
    const Size& s = getContentSize();
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

bool Widget::isClippingParentContainsPoint(Vec2 worldPoint) const {
    // Starts at the parent, as a widget's own clipping concerns only its descendants. With nested
    // clipping widgets the point must lie inside every one of them.
    for (const Node* n = getParent(); n != nullptr; n = n->getParent()) {
        const auto* w = dynamic_cast<const Widget*>(n);
        if (w != nullptr && w->clippingEnabled_ && !w->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

// The same test serves press, move and release, so the part of a button scrolled out of its view
// neither takes a press nor completes a click.
bool Widget::containsForPress(Vec2 worldPoint) const {
    return hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
}

void Widget::cancelPress() {
    if (!pressActive_) {
        return;
    }
    RefPtr<Widget> keep(this);
    // Cleared before the callback runs, so a nested cancelPress returns at once and CANCELED is
    // heard once. touching_ stays set: later moves still reach the ancestors, and a scroll view
    // goes on dragging with them.
    pressActive_ = false;
    setHighlighted(false);
    emit(TouchEventType::CANCELED);
}

void Widget::interceptTouchEvent(TouchEventType /*type*/, Widget* /*sender*/, Touch* /*touch*/) {}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    const Vec2 p = touch->getLocation();
    if (!touchEnabled_ || !isEnabledInTree() || !containsForPress(p)) {
        return false;
    }
    // Visibility is checked node by node, since a hidden ancestor hides this widget without
    // changing its own flag.
    for (const Node* n = this; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    // Holds a reference to the end of the method: an ancestor or the callback may release the last
    // other one, and members are still used afterwards.
    RefPtr<Widget> keep(this);
    touching_ = true;
    pressActive_ = true;
    touchBeganPosition_ = p;
    touchMovePosition_ = p;
    touchEndPosition_ = p;
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    // An ancestor may have cancelled the press during propagate. The callback has then already
    // heard CANCELED and must not hear BEGAN after it; the touch is claimed all the same.
    if (pressActive_) {
        emit(TouchEventType::BEGAN);
    }
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!touching_) {
        return;
    }
    RefPtr<Widget> keep(this);
    touchMovePosition_ = touch->getLocation();
    if (pressActive_) {
        setHighlighted(enabled_ && containsForPress(touchMovePosition_));
    }
    propagate(TouchEventType::MOVED, touch);
    // Asked again because propagate may have ended the press, for example when a scroll view takes
    // over. While the press is active, MOVED is emitted even with the finger outside.
    if (pressActive_) {
        emit(TouchEventType::MOVED);
    }
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (!touching_) {
        return;
    }
    RefPtr<Widget> keep(this);
    touching_ = false;
    touchEndPosition_ = touch->getLocation();
    // Decided before propagate, because an ancestor handling the release may move this widget from
    // under the finger. A widget disabled during the press counts as outside and ends with
    // CANCELED.
    const bool inside = enabled_ && containsForPress(touchEndPosition_);
    // Remembered before the flag is cleared. With the flag down, a cancelPress from an ancestor
    // does nothing, so the callback gets one closing event. After a takeover heard is false and
    // only the ancestors learn of the release, which lets a scroll view end its drag.
    const bool heard = pressActive_;
    pressActive_ = false;
    setHighlighted(false);
    propagate(TouchEventType::ENDED, touch);
    if (heard) {
        emit(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (!touching_) {
        return;
    }
    RefPtr<Widget> keep(this);
    touching_ = false;
    touchEndPosition_ = touch->getLocation();
    const bool heard = pressActive_;
    pressActive_ = false;
    setHighlighted(false);
    propagate(TouchEventType::CANCELED, touch);
    if (heard) {
        emit(TouchEventType::CANCELED);
    }
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents_) {
        return;
    }
    // Over a snapshot: a parent may rearrange the tree while it handles the event.
    std::vector<RefPtr<Widget>> ancestors;
    // Nearest ancestor first, whether or not it has touch enabled itself. Each receives the widget
    // that was pressed as sender, so it can call cancelPress on it.
    for (Node* n = getParent(); n != nullptr; n = n->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(n)) {
            ancestors.emplace_back(w);
        }
    }
    for (const RefPtr<Widget>& w : ancestors) {
        w->interceptTouchEvent(type, this, touch);
    }
}

void Widget::emit(TouchEventType type) {
    if (touchCallback_) {
        // A copy: the callback may replace itself or release the widget.
        const TouchCallback callback = touchCallback_;
        callback(this, type);
    }
}

}  // namespace qm
