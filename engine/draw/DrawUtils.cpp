/*
 * Shared helpers for building quads and for nodes that draw their own subtrees. drawChildrenInMask
 * brackets the children with stencil commands and passes each child to drawSubtree, which sorts
 * that subtree and draws it node by node. Commands must reach the renderer in this order, since
 * the mask has to be complete before the content begins.
 */
#include "engine/draw/DrawUtils.h"

#include <algorithm>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace qm {

Quad transformQuad(const Quad& quad, const AffineTransform& transform) {
    Quad out = quad;
    for (Vertex& v : out.vertices) {
        v.position = transform.apply(v.position);
    }
    return out;
}

Quad makeQuad(const Rect& rect, const std::array<Vec2, 4>& texCoords, Color4B color) {
    Quad q;
    // Texture coordinates go by corner, with index 2 for the top left, not in order round the
    // rectangle.
    q.vertices[Quad::BOTTOM_LEFT] = {Vec2(rect.minX(), rect.minY()), color, texCoords[0]};
    q.vertices[Quad::BOTTOM_RIGHT] = {Vec2(rect.maxX(), rect.minY()), color, texCoords[1]};
    q.vertices[Quad::TOP_LEFT] = {Vec2(rect.minX(), rect.maxY()), color, texCoords[2]};
    q.vertices[Quad::TOP_RIGHT] = {Vec2(rect.maxX(), rect.maxY()), color, texCoords[3]};
    return q;
}

Color4B displayedColor4B(const Node& node) {
    const Color3B c = node.getDisplayedColor();
    return {c.r, c.g, c.b, node.getDisplayedOpacity()};
}

void drawChildrenInMask(Renderer& renderer, const Node& owner, const std::function<void()>& drawMask,
                        bool inverted, float alphaThreshold) {
    if (drawMask) {
        renderer.submit(StencilCommand{StencilCommand::Phase::BEGIN_MASK, inverted, alphaThreshold});
        drawMask();
        renderer.submit(StencilCommand{StencilCommand::Phase::BEGIN_CONTENT, inverted, alphaThreshold});
    }
    // Children may be added or removed by what they draw; hold them for the pass.
    const std::vector<RefPtr<Node>> children(owner.getChildren().begin(), owner.getChildren().end());
    for (const RefPtr<Node>& child : children) {
        // The children's world transforms already include the owner through their parent chain, so
        // the prefix is the identity.
        drawSubtree(renderer, *child, AffineTransform::identity());
    }
    if (drawMask) {
        renderer.submit(StencilCommand{StencilCommand::Phase::END, inverted, alphaThreshold});
    }
}

void drawSubtree(Renderer& renderer, Node& root, const AffineTransform& prefix) {
    std::vector<Node*> nodes;
    root.collectInSceneOrder(nodes);
    // The sort must be stable so that nodes with equal global z keep their scene order: z values
    // 0, -1, 0 draw as second, first, third.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) {
        return a->getGlobalZOrder() < b->getGlobalZOrder();
    });
    for (Node* node : nodes) {
        const AffineTransform world = prefix * node->getNodeToWorldTransform();
        // The renderer is told of the node, with the same transform, before the node submits
        // anything.
        renderer.willDraw(*node, world);
        node->draw(renderer, world);
    }
}

}  // namespace qm
