#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace qm {

class Action;
class Renderer;

// A scene-graph node. A parent owns (retains) its children. Positions are in the parent's space;
// the anchor point is a fraction of the content size.
class Node : public Ref {
public:
    static RefPtr<Node> create();

    // --- hierarchy -------------------------------------------------------------------------------
    // Children are ordered by local z-order; ties keep insertion order.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // Removes and, with cleanup, stops the child's actions and schedules (recursively).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // True while this node is attached under the running scene.
    bool isRunning() const { return running_; }

    // --- properties ------------------------------------------------------------------------------
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(Vec2 anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size size);
    const Size& getContentSize() const { return contentSize_; }
    // When true the node positions its children relative to its anchor point (layers and scenes
    // ignore their anchor for positioning, like sprites do not).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise (positive rotation turns the node clockwise on screen).
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // Opacity 0-255; with cascade on, the displayed opacity is this times the parent's displayed one.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(Color3B color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // Re-sorts this node among its siblings; a changed z-order puts it after the siblings that
    // already have that z-order, as a fresh insertion would.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Draw order across the whole scene: lower global z-orders draw first.
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }

    // --- transforms ------------------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Node-space point relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;

    // --- actions and schedules -------------------------------------------------------------------
    // Actions and schedules run whether or not the node is in the running scene; removal with
    // cleanup (or cleanup()) stops them. The action manager keeps the node alive while it has actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    using FrameCallback = std::function<void(float dt)>;
    // Calls back every frame (interval 0) or every `interval` seconds, under `key`.
    void schedule(FrameCallback callback, const std::string& key, float interval = 0.0f);
    void scheduleOnce(FrameCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();

    // --- lifecycle hooks -------------------------------------------------------------------------
    // Called when the node enters / leaves a running scene (recursively, parent first on enter).
    virtual void onEnter();
    virtual void onExit();

    // --- drawing ---------------------------------------------------------------------------------
    // Draws this node alone (not its children) with its world transform. Plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform);
    // Appends this node and its visible descendants in draw order (see Director::drawOrder). The
    // draw order leaves out the descendants of a node that draws its children itself; with
    // `throughSelfDrawn` they are listed too, as touch delivery needs them.
    void collectInSceneOrder(std::vector<Node*>& out, bool throughSelfDrawn = false);
    // True for nodes that draw their children inside their own draw (a clipping node wraps them in
    // its stencil): the draw order then holds the node but not its descendants.
    virtual bool drawsOwnChildren() const { return false; }

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    Node();
    ~Node() override;

    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(Color3B parentColor);

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    void sortChildren();
    Vec2 anchorInPoints() const;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::uint64_t arrival_ = 0;  // insertion counter to keep z-order ties stable

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    std::uint8_t displayedOpacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    Color3B displayedColor_;
    bool cascadeColor_ = false;
    int tag_ = -1;
    std::string name_;
    int localZ_ = 0;
    float globalZ_ = 0.0f;
    bool running_ = false;
};

}  // namespace qm
