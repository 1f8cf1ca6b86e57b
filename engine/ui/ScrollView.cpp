/*
 * Moves an inner container behind a fixed view by drags, jumps and a timed settling step. Touches
 * arrive directly, when the view itself takes them, or from a child widget through
 * interceptTouchEvent; both paths share dragging_, dragTouchId_ and childDragTakenOver_ and lead
 * to dragBy and endDrag. Letting go past a bound with bounce on starts scheduled steps that run
 * until the duration is over, or until a new drag, a jump or cleanup ends them. The bounds are
 * computed from the sizes on each use, not stored.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/draw/DrawUtils.h"
#include "engine/draw/GLProgram.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace qm {

namespace {

constexpr const char* kBounceKey = "qm.ScrollView.bounce";
// Sums of float frame times count as reaching the duration within this margin.
constexpr float kTimeEpsilon = 1e-5f;

}  // namespace

RefPtr<ScrollView> ScrollView::create() {
    return make<ScrollView>();
}

ScrollView::ScrollView() : inner_(Widget::create()) {
    // With this anchor the container's position is its bottom-left corner, which the bounds and
    // the top-edge arithmetic in resizeInner rely on.
    inner_->setAnchorPoint(Vec2(0, 0));
    inner_->setPosition(Vec2(0, 0));
    addChild(inner_.get());
    setTouchEnabled(true);
    setClippingEnabled(true);
}

// The direction limits only what a finger can move; the container stays where it is, and the jumps
// act on both axes whatever the direction.
void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
}

// --- inner container -----------------------------------------------------------------------------

void ScrollView::setContentSize(Size size) {
    // Read before the base call replaces it: resizeInner needs the old height to measure how far
    // the container's top edge was from the view's.
    const float oldViewHeight = getContentSize().height;
    Widget::setContentSize(size);
    resizeInner(inner_->getContentSize(), oldViewHeight);
}

void ScrollView::setInnerContainerSize(Size size) {
    resizeInner(size, getContentSize().height);
}

// Example: in a view 100 high, a container 300 high at y -200 has a top gap of 0. Growing it to
// 400 gives y = 100 - 0 - 400 = -300, so the top edge stays put and the new length appears below.
// The final clamp can still move it when the new bounds are tighter.
void ScrollView::resizeInner(Size innerSize, float oldViewHeight) {
    const Size view = getContentSize();
    const Size old = inner_->getContentSize();
    const Size next(std::max(innerSize.width, view.width), std::max(innerSize.height, view.height));
    // Keep the inner container's top edge at the same distance below the view's top edge.
    const float topGap = oldViewHeight - (inner_->getPositionY() + old.height);
    inner_->setContentSize(next);
    inner_->setPosition(clampToBounds(Vec2(inner_->getPositionX(), view.height - topGap - next.height)));
}

Size ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(Vec2 position) {
    inner_->setPosition(position);
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

Vec2 ScrollView::getMinInnerPosition() const {
    const Size view = getContentSize();
    const Size inner = inner_->getContentSize();
    // Capping at 0 keeps the lower bound from exceeding the upper one, which std::clamp in
    // clampToBounds requires.
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampToBounds(Vec2 position) const {
    const Vec2 lo = getMinInnerPosition();
    return {std::clamp(position.x, lo.x, 0.0f), std::clamp(position.y, lo.y, 0.0f)};
}

// --- jumps ---------------------------------------------------------------------------------------

void ScrollView::jumpTo(Vec2 position) {
    stopBounceBack();
    inner_->setPosition(clampToBounds(position));
}

void ScrollView::jumpToTop() {
    jumpTo(Vec2(getInnerContainerPosition().x, getMinInnerPosition().y));
}

void ScrollView::jumpToBottom() {
    jumpTo(Vec2(getInnerContainerPosition().x, 0));
}

void ScrollView::jumpToLeft() {
    jumpTo(Vec2(0, getInnerContainerPosition().y));
}

void ScrollView::jumpToRight() {
    jumpTo(Vec2(getMinInnerPosition().x, getInnerContainerPosition().y));
}

// Percent runs from the top, where y is lowest. With a lower bound of -200, 25 percent gives -200
// + 50 = -150. Values outside 0 to 100 end at a bound through jumpTo.
void ScrollView::jumpToPercentVertical(float percent) {
    const float lo = getMinInnerPosition().y;
    jumpTo(Vec2(getInnerContainerPosition().x, lo - lo * percent / 100.0f));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    // Here 0 percent is position 0, the left end, so the share of the lower bound is used directly
    // instead of being counted up from it as on the vertical axis.
    jumpTo(Vec2(getMinInnerPosition().x * percent / 100.0f, getInnerContainerPosition().y));
}

void ScrollView::jumpToPercentBothDirection(Vec2 percent) {
    const Vec2 lo = getMinInnerPosition();
    jumpTo(Vec2(lo.x * percent.x / 100.0f, lo.y - lo.y * percent.y / 100.0f));
}

// --- dragging ------------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A child that does not swallow already started this drag through interceptTouchEvent.
    if (dragging_ && dragTouchId_ == touch->getId()) {
        return false;
    }
    if (!Widget::onTouchBegan(touch, event)) {
        return false;
    }
    beginDrag(touch->getId());
    // No child holds this press, so there is nothing to cancel and the view scrolls from the first
    // move, without the offset a child's drag must cover.
    childDragTakenOver_ = true;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    // A view switched off while the finger is down stays where it is.
    if (dragging_ && dragTouchId_ == touch->getId() && isEnabledInTree()) {
        dragBy(touch);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Widget::onTouchEnded(touch, event);
    // An idle view holds the id -1, and the comparison keeps the end of another finger's touch
    // from stopping this drag.
    if (dragTouchId_ == touch->getId()) {
        endDrag();
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    if (dragTouchId_ == touch->getId()) {
        endDrag();
    }
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!isEnabledInTree()) {
        return;
    }
    switch (type) {
        case TouchEventType::BEGAN:
            // While a drag is running, a second finger on a child does not take it over.
            if (!dragging_) {
                beginDrag(touch->getId());
                childDragTakenOver_ = false;
            }
            break;
        case TouchEventType::MOVED:
            if (!dragging_ || dragTouchId_ != touch->getId()) {
                break;
            }
            // The move that reaches the offset only cancels the child's press. Scrolling starts
            // with the next move and uses the step since the previous one, so the content does not
            // jump by the distance already travelled.
            if (!childDragTakenOver_ && travelSincePress(touch) >= kChildFocusCancelOffset) {
                childDragTakenOver_ = true;
                if (sender != nullptr) {
                    sender->cancelPress();
                }
            } else if (childDragTakenOver_) {
                dragBy(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (dragTouchId_ == touch->getId()) {
                endDrag();
            }
            break;
    }
}

void ScrollView::beginDrag(int touchId) {
    stopBounceBack();
    dragging_ = true;
    dragTouchId_ = touchId;
}

// Both points are converted to the view's space, so a scaled view measures in its own units. In a
// vertical view a travel of (30, 5) counts as 5 and leaves the child its press; with direction
// NONE the result is 0 and no scroll begins.
float ScrollView::travelSincePress(Touch* touch) const {
    const Vec2 d = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getStartLocation());
    return Vec2(scrollsX() ? d.x : 0.0f, scrollsY() ? d.y : 0.0f).length();
}

void ScrollView::dragBy(Touch* touch) {
    const Vec2 d =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    const Vec2 lo = getMinInnerPosition();
    const Size view = getContentSize();
    auto axis = [this](float pos, float delta, float min, float limit) {
        float next = pos + delta;
        if (!bounceEnabled_) {
            return std::clamp(next, min, 0.0f);
        }
        // Past a bound the container follows the finger at half speed, at most `limit` far.
        if ((next > 0.0f && delta > 0.0f) || (next < min && delta < 0.0f)) {
            next = pos + delta * 0.5f;
        }
        return std::clamp(next, min - limit, limit);
    };
    Vec2 pos = inner_->getPosition();
    if (scrollsX()) {
        pos.x = axis(pos.x, d.x, lo.x, view.width * 0.5f);
    }
    if (scrollsY()) {
        pos.y = axis(pos.y, d.y, lo.y, view.height * 0.5f);
    }
    inner_->setPosition(pos);
}

void ScrollView::endDrag() {
    dragging_ = false;
    dragTouchId_ = -1;
    childDragTakenOver_ = false;
    // The drag state is cleared first, so isDragging() is already false while the container
    // settles. A container within bounds needs no bounce.
    if (bounceEnabled_ && clampToBounds(inner_->getPosition()) != inner_->getPosition()) {
        startBounceBack();
    }
}

// --- bounce back ---------------------------------------------------------------------------------

void ScrollView::startBounceBack() {
    bouncing_ = true;
    bounceElapsed_ = 0.0f;
    bounceFrom_ = inner_->getPosition();
    // Start and target are fixed here, so each step is computed from them and the elapsed time and
    // no rounding error builds up.
    bounceTo_ = clampToBounds(bounceFrom_);
    schedule([this](float dt) { stepBounceBack(dt); }, kBounceKey);
}

void ScrollView::cleanup() {
    if (bouncing_) {
        // Finishes the movement at once, so the container is not left past its bound and
        // isBouncing() does not stay true.
        inner_->setPosition(bounceTo_);
        bouncing_ = false;
    }
    Widget::cleanup();
}

void ScrollView::stopBounceBack() {
    // The container stays where the last step left it, so a finger that catches it in mid-bounce
    // continues from there.
    if (bouncing_) {
        bouncing_ = false;
        unschedule(kBounceKey);
    }
}

void ScrollView::stepBounceBack(float dt) {
    bounceElapsed_ += dt;
    if (bounceElapsed_ + kTimeEpsilon >= kBounceBackDuration) {
        inner_->setPosition(bounceTo_);
        stopBounceBack();
        return;
    }
    const float t = bounceElapsed_ / kBounceBackDuration;
    // Quadratic ease-out: at half the duration t is 0.5 and eased is 0.75, so a container 40 past
    // its bound has 10 left to go.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    inner_->setPosition(bounceFrom_ + (bounceTo_ - bounceFrom_) * eased);
}

void ScrollView::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    // Without clipping drawsOwnChildren() is false, and this method has nothing of its own to
    // draw.
    if (!isClippingEnabled()) {
        return;
    }
    drawChildrenInMask(
        renderer, *this,
        [&] {
            const Size& size = getContentSize();
            // Each corner is transformed separately, so the mask follows a rotated or skewed view,
            // unlike an upright bounding box.
            const Vec2 corners[4] = {worldTransform.apply(Vec2(0, 0)),
                                     worldTransform.apply(Vec2(size.width, 0)),
                                     worldTransform.apply(Vec2(size.width, size.height)),
                                     worldTransform.apply(Vec2(0, size.height))};
            TrianglesCommand mask;
            mask.program = GLProgram::positionColor();
            mask.globalZ = getGlobalZOrder();
            // Two triangles sharing the diagonal from corner 0 to corner 2 cover the rectangle.
            for (const int i : {0, 1, 2, 0, 2, 3}) {
                mask.vertices.push_back(Vertex{corners[i], Color4B{255, 255, 255, 255}, Vec2()});
            }
            renderer.submit(std::move(mask));
        },
        false, 1.0f);
}

}  // namespace qm
