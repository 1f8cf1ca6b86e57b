/*
 * Keeps the scene graph: a node holds a reference to each child, sorted by local z-order and
 * arrival, while parent_ is a plain back pointer. Opacity and color are pushed down to children
 * when they change; transforms are computed on request by walking up to the root. Entering and
 * leaving the running state passes down the tree, also when a child joins or leaves a running
 * parent. Actions, scheduled callbacks and listeners live in the Director's services under the
 * node's pointer, so the destructor clears them there.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace qm {

namespace {

// One counter serves all nodes, so a later insertion gets a higher number whichever parent it goes
// to.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Treats 255 as 1.0 and rounds down: 128 with 128 gives 16384 / 255 = 64, and 255 leaves the other
// value unchanged.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(a) * static_cast<unsigned>(b) / 255u);
}

Color3B multiply(Color3B a, Color3B b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

// Children are visited over a snapshot: a callback may add or remove siblings meanwhile.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& nodes) {
    return {nodes.begin(), nodes.end()};
}

}  // namespace

RefPtr<Node> Node::create() {
    return make<Node>();
}

Node::Node() = default;

// The services know this node by its address, so its entries must go before the memory does. A
// child that someone else still holds outlives the node, hence its parent pointer is cleared
// before the release.
Node::~Node() {
    Director& director = Director::getInstance();
    director.getEventDispatcher().removeListenersForNode(this);
    director.getScheduler().unscheduleAllForTarget(this);
    director.getActionManager().removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// --- hierarchy -----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child == nullptr || child == this) {
        return;
    }
    if (child->parent_ != nullptr) {
        log("### addChild: the child already has a parent ###");
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A child that already has a parent is about to be refused, so its tag is left alone.
    if (child != nullptr && child->parent_ == nullptr) {
        child->setTag(tag);
    }
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child != nullptr && child->parent_ == nullptr) {
        child->setName(name);
    }
    addChild(child, localZOrder);
}

// Callers have checked that the child is not null and has no parent. The reference taken here is
// given back in detachChild or the destructor.
void Node::insertChild(Node* child, int localZOrder) {
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZOrder;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    sortChildren();
    // Without cascading the child is combined with full opacity and white, which leaves its own
    // values. This comes before onEnter, so the callback already sees the displayed values.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    if (running_) {
        child->onEnter();
    }
}

// Arrival numbers differ between siblings, so no two compare equal and a plain sort gives a fixed
// order. Children added with z 0, 0 and -1 end up as third, first, second. collectInSceneOrder
// depends on this order.
void Node::sortChildren() {
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
    });
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Holds the child until it is fully detached, whoever else lets go of it meanwhile.
    RefPtr<Node> keep(child);
    if (child->running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // onExit or cleanup may already have taken it out.
    const auto it = std::find(children_.begin(), children_.end(), child);
    // A nested removal has then already released the parent's reference; releasing again would
    // drop one that belongs to someone else.
    if (it == children_.end()) {
        return;
    }
    children_.erase(it);
    child->parent_ = nullptr;
    // Without a parent the displayed values fall back to the node's own.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::white());
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // A child that a callback has already removed is ignored by removeChild, and one added
    // meanwhile is not in the snapshot and stays.
    for (const RefPtr<Node>& child : snapshot(children_)) {
        removeChild(child.get(), cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) {
        parent_->removeChild(this, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the first in sorted order wins: lowest local z-order, then earliest
    // arrival. removeChildByTag therefore takes out just that one.
    const auto it =
        std::find_if(children_.begin(), children_.end(), [tag](Node* c) { return c->tag_ == tag; });
    return it == children_.end() ? nullptr : *it;
}

Node* Node::getChildByName(const std::string& name) const {
    const auto it =
        std::find_if(children_.begin(), children_.end(), [&name](Node* c) { return c->name_ == name; });
    return it == children_.end() ? nullptr : *it;
}

// --- properties ----------------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    position_ = position;
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}

void Node::setScale(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
}

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

void Node::setVisible(bool visible) {
    visible_ = visible;
}

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    // Starts from the parent's displayed value, not its own setting, so that the opacity of higher
    // ancestors is included.
    updateDisplayedOpacity(parent_ != nullptr && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

// A parent displayed at 128 and an own opacity of 128 display as 64. Recursion stops at a node
// that does not cascade, since its children do not depend on its value.
void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    displayedOpacity_ = multiply(opacity_, parentOpacity);
    if (cascadeOpacity_) {
        for (Node* child : children_) {
            child->updateDisplayedOpacity(displayedOpacity_);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) {
        return;
    }
    cascadeOpacity_ = enabled;
    for (Node* child : children_) {
        // Switching off passes 255, so the children return to their own opacity at once instead of
        // keeping the last product.
        child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
    }
}

void Node::setColor(Color3B color) {
    color_ = color;
    updateDisplayedColor(parent_ != nullptr && parent_->cascadeColor_ ? parent_->displayedColor_
                                                                      : Color3B::white());
}

void Node::updateDisplayedColor(Color3B parentColor) {
    displayedColor_ = multiply(color_, parentColor);
    if (cascadeColor_) {
        for (Node* child : children_) {
            child->updateDisplayedColor(displayedColor_);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) {
        return;
    }
    cascadeColor_ = enabled;
    for (Node* child : children_) {
        child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::white());
    }
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) {
        return;
    }
    localZ_ = z;
    if (parent_ != nullptr) {
        // Like a fresh insertion: the node goes after the siblings that already had this z-order.
        arrival_ = nextArrival();
        parent_->sortChildren();
    }
}

// --- transforms ----------------------------------------------------------------------------------

Vec2 Node::anchorInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

// Scales and rotates around the anchor point, then places that point at origin. With size 100 x
// 50, anchor (0.5, 0.5), position (200, 100) and scale 2, the pivot is (50, 25) and the
// translation is (200 - 100, 100 - 50) = (100, 50).
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 pivot = anchorInPoints();
    // A node ignoring its anchor keeps its bottom-left corner at the position.
    const Vec2 origin = ignoreAnchor_ ? position_ + pivot : position_;
    const double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
    const float cosine = static_cast<float>(std::cos(radians));
    const float sine = static_cast<float>(std::sin(radians));
    // Clockwise on screen with y up: (1, 0) turns towards (0, -1).
    AffineTransform t;
    t.a = cosine * scaleX_;
    t.b = -sine * scaleX_;
    t.c = sine * scaleY_;
    t.d = cosine * scaleY_;
    t.tx = origin.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = origin.y - (t.b * pivot.x + t.d * pivot.y);
    return t;
}

// Puts each ancestor's transform to the left, from the parent up to the root, so the node's own
// applies first. Nothing is cached: setters need no invalidation, but each call costs a walk up
// the tree.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor point instead of the bottom-left corner: with the anchor at (50, 25),
// node point (60, 25) becomes (10, 0).
Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - anchorInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + anchorInPoints());
}

// In the parent's space, from this node's content size alone; children that stick out are not
// counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

// --- actions and schedules -----------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action == nullptr) {
        return nullptr;
    }
    Director::getInstance().getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action running on another node is left alone.
    if (action != nullptr && action->getTarget() == this) {
        Director::getInstance().getActionManager().removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(FrameCallback callback, const std::string& key, float interval) {
    Director::getInstance().getScheduler().schedule(std::move(callback), this, key, interval);
}

void Node::scheduleOnce(FrameCallback callback, float delay, const std::string& key) {
    // Registered under the same target and key as schedule() uses, so unschedule(key) applies here
    // too.
    Director::getInstance().getScheduler().schedule(std::move(callback), this, key, 0.0f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance().getScheduler().unscheduleAllForTarget(this);
}

void Node::cleanup() {
    // Stopping actions may release the last outside reference to this node.
    RefPtr<Node> keep(this);
    // Covers the whole subtree, running or not. Event listeners are not touched here; the
    // destructor removes them.
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : snapshot(children_)) {
        child->cleanup();
    }
}

// --- lifecycle -----------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited, so that a child added by a callback is entered by
    // insertChild. The check below then keeps it from entering twice, and skips children that a
    // callback has moved away.
    running_ = true;
    for (const RefPtr<Node>& child : snapshot(children_)) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

// The reverse of onEnter: children leave first, while this node still counts as running.
void Node::onExit() {
    for (const RefPtr<Node>& child : snapshot(children_)) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
    running_ = false;
}

// --- drawing -------------------------------------------------------------------------------------

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*worldTransform*/) {}

// Appends the visible part of the subtree; an invisible node hides its descendants too. Children
// with z -1, 0 and 2 give the order -1, this node, 0, 2.
void Node::collectInSceneOrder(std::vector<Node*>& out, bool throughSelfDrawn) {
    if (!visible_) {
        return;
    }
    // Such a node stands for its whole subtree in the draw list, so its children are not drawn a
    // second time; the input order still descends into them.
    if (drawsOwnChildren() && !throughSelfDrawn) {
        out.push_back(this);
        return;
    }
    // The children are sorted, so those with negative z form a prefix and one iterator serves both
    // loops.
    auto it = children_.begin();
    for (; it != children_.end() && (*it)->localZ_ < 0; ++it) {
        (*it)->collectInSceneOrder(out, throughSelfDrawn);
    }
    out.push_back(this);
    for (; it != children_.end(); ++it) {
        (*it)->collectInSceneOrder(out, throughSelfDrawn);
    }
}

}  // namespace qm
