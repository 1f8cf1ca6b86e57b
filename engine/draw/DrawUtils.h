#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/render/RenderCommand.h"

namespace qm {

class Node;
class Renderer;

// The quad with its positions taken through a transform.
Quad transformQuad(const Quad& quad, const AffineTransform& transform);

// A quad over `rect` (node space) with the corners' texture coordinates (bottom-left, bottom-right,
// top-left, top-right) and one colour.
Quad makeQuad(const Rect& rect, const std::array<Vec2, 4>& texCoords, Color4B color);

// The node's displayed colour with its displayed opacity as alpha.
Color4B displayedColor4B(const Node& node);

// Draws a subtree as the director would (willDraw then draw for every visible node, in scene order,
// global z-order first): for nodes that draw their children themselves. Each node's transform is
// `prefix` times its node-to-world transform, so a root without a parent (a clipping node's stencil)
// can be placed under another node.
void drawSubtree(Renderer& renderer, Node& root, const AffineTransform& prefix);

// Draws a node's children (each subtree as drawSubtree does) inside a mask: BEGIN_MASK, what
// `drawMask` submits, BEGIN_CONTENT, the children, END. Without a mask they are drawn plainly.
void drawChildrenInMask(Renderer& renderer, const Node& owner, const std::function<void()>& drawMask,
                        bool inverted, float alphaThreshold);

}  // namespace qm
