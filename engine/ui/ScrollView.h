#pragma once

#include "engine/ui/Widget.h"

namespace qm {

// A view onto a larger inner container that the finger drags. The inner container is a widget
// anchored at its bottom-left corner, at least as large as the view; its position is in the view's
// space and stays within [view size - inner size, 0] on each axis that scrolls. With bounce on, a
// drag may pull it up to half the view past those bounds (moving at half the finger's speed there)
// and on release it settles back in kBounceBackDuration with an ease-out; without bounce it stops at
// the bounds. A drag that starts on a child widget becomes a scroll once the finger has moved
// kChildFocusCancelOffset along a scrolling axis; the child's press is then cancelled.
//
// Content goes into getInnerContainer(). Touch and clipping are on by default; the direction is
// vertical; when the inner size changes the top edge stays where it was.
class ScrollView : public Widget {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static constexpr float kBounceBackDuration = 0.2f;
    static constexpr float kChildFocusCancelOffset = 12.0f;

    static RefPtr<ScrollView> create();

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }

    Widget* getInnerContainer() const { return inner_.get(); }
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;
    // Places the inner container exactly there (no bounds applied).
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const;
    // Lowest and highest inner position on each axis: (view - inner, 0).
    Vec2 getMinInnerPosition() const;

    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    // True while the inner container settles back into its bounds.
    bool isBouncing() const { return bouncing_; }
    bool isDragging() const { return dragging_; }

    // The scroll bar is drawn by the renderer from these settings.
    void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }
    void setScrollBarPositionFromCorner(Vec2 offset) { scrollBarPositionFromCorner_ = offset; }
    Vec2 getScrollBarPositionFromCorner() const { return scrollBarPositionFromCorner_; }
    void setScrollBarAutoHideEnabled(bool enabled) { scrollBarAutoHide_ = enabled; }
    bool isScrollBarAutoHideEnabled() const { return scrollBarAutoHide_; }

    // Jumps stop a running bounce and keep the inner container within bounds. Percent 0 shows the
    // top (or left) end, 100 the bottom (or right) end.
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(Vec2 percent);

    void setContentSize(Size size) override;
    // Also ends a running bounce at its destination.
    void cleanup() override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    // With clipping on, the view draws its content itself, inside its own rectangle.
    bool drawsOwnChildren() const override { return isClippingEnabled(); }
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    ScrollView();

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    bool scrollsX() const { return direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH; }
    bool scrollsY() const { return direction_ == Direction::VERTICAL || direction_ == Direction::BOTH; }
    // The position brought within bounds on every axis.
    Vec2 clampToBounds(Vec2 position) const;
    // Moves the inner container to the position brought within bounds, stopping a bounce.
    void jumpTo(Vec2 position);

private:
    void resizeInner(Size innerSize, float oldViewHeight);
    void beginDrag(int touchId);
    void dragBy(Touch* touch);
    void endDrag();
    void startBounceBack();
    void stopBounceBack();
    void stepBounceBack(float dt);
    // The finger's travel since the press, along the scrolling axes, in the view's space.
    float travelSincePress(Touch* touch) const;

    RefPtr<Widget> inner_;
    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = false;
    bool scrollBarEnabled_ = true;
    bool scrollBarAutoHide_ = true;
    Vec2 scrollBarPositionFromCorner_{20, 20};
    bool dragging_ = false;
    int dragTouchId_ = -1;
    bool childDragTakenOver_ = false;
    bool bouncing_ = false;
    float bounceElapsed_ = 0.0f;
    Vec2 bounceFrom_;
    Vec2 bounceTo_;
};

}  // namespace qm
