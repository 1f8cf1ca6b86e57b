/*
 * Keeps a stencil node in step with the clipping node's life in the scene and hands it to
 * drawChildrenInMask as the mask. Because the stencil is not a child, each scene event has to be
 * forwarded to it by hand.
 */
#include "engine/draw/ClippingNode.h"

#include "engine/draw/DrawUtils.h"
#include "engine/render/Renderer.h"

namespace qm {

RefPtr<ClippingNode> ClippingNode::create() {
    return make<ClippingNode>();
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    RefPtr<ClippingNode> node = create();
    node->setStencil(stencil);
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) {
        return;
    }
    // The old stencil must exit before the assignment below, which may release it.
    if (stencil_ && stencil_->isRunning()) {
        stencil_->onExit();
    }
    stencil_ = RefPtr<Node>(stencil);
    if (stencil_ && isRunning() && !stencil_->isRunning()) {
        stencil_->onEnter();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) {
        stencil_->onEnter();
    }
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) {
        stencil_->onExit();
    }
    Node::onExit();
}

void ClippingNode::cleanup() {
    // Holds this node until the base cleanup has returned, in case cleanup drops the last other
    // reference.
    RefPtr<Node> keep(this);
    if (stencil_) {
        stencil_->cleanup();
    }
    Node::cleanup();
}

void ClippingNode::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    std::function<void()> drawMask;
    // A hidden stencil leaves drawMask empty, so the children are drawn unclipped, even when
    // inverted.
    if (stencil_ && stencil_->isVisible()) {
        drawMask = [&] { drawSubtree(renderer, *stencil_, worldTransform); };
    }
    drawChildrenInMask(renderer, *this, drawMask, inverted_, alphaThreshold_);
}

}  // namespace qm
