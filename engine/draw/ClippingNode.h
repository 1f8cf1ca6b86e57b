#pragma once

#include "engine/scene/Node.h"

namespace qm {

// Draws its children only where its stencil draws (or, inverted, only where it does not). The
// stencil is a node of its own, not a child: it is placed in the clipping node's space, enters and
// leaves the scene with the clipping node, and is never seen itself. With an alpha threshold below
// 1, only stencil pixels whose alpha is above it count.
//
// The clipping node draws its children itself, in scene order between the stencil commands
// (BEGIN_MASK, the stencil, BEGIN_CONTENT, the children, END), so their global z-orders only order
// them among each other. Without a stencil the children are drawn plainly.
class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    bool drawsOwnChildren() const override { return true; }
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    ClippingNode() = default;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

}  // namespace qm
