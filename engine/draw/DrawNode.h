#pragma once

#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/Node.h"

namespace qm {

// Untextured shapes in node space, kept as triangles until clear(). Polygons are filled as a fan
// from their first vertex, so they must be convex; lines and segments are quads along the line,
// dots are 16-sided discs. The node's displayed colour and opacity tint every shape.
class DrawNode : public Node {
public:
    static RefPtr<DrawNode> create();

    void drawSolidPoly(const Vec2* vertices, int count, const Color4F& color);
    // Fill, then a border of `borderWidth` (none when 0 or less) centred on the outline.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    // A line one point wide.
    void drawLine(Vec2 from, Vec2 to, const Color4F& color);
    // A line 2 × radius wide with round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color);
    void drawDot(Vec2 position, float radius, const Color4F& color);
    // Outline of the rectangle between two corners, one point wide.
    void drawRect(Vec2 origin, Vec2 destination, const Color4F& color);
    void drawSolidRect(Vec2 origin, Vec2 destination, const Color4F& color);
    void clear() { triangles_.clear(); }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Node-space vertices, three per triangle, colours as drawn (without the node's tint).
    const std::vector<Vertex>& getTriangles() const { return triangles_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    DrawNode() = default;

private:
    void addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
    void addQuadAlong(Vec2 from, Vec2 to, float halfWidth, Color4B color);

    std::vector<Vertex> triangles_;
    BlendFunc blend_;
};

}  // namespace qm
