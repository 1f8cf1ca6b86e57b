/*
 * Builds each shape out of coloured triangles in node space and submits them all as one command
 * when the node is drawn. The shape methods reduce to addTriangle, directly or through
 * addQuadAlong, and add to one shared list. That list survives drawing, so shapes need adding only
 * once, and later ones follow earlier ones in the command.
 */
#include "engine/draw/DrawNode.h"

#include <cmath>
#include <numbers>

#include "engine/draw/DrawUtils.h"
#include "engine/draw/GLProgram.h"
#include "engine/render/Renderer.h"

namespace qm {

namespace {

std::uint8_t tint(std::uint8_t a, std::uint8_t b) {
    // Scales one channel by another, where 255 leaves it unchanged: 200 with 128 gives 100,
    // rounded down.
    return static_cast<std::uint8_t>(static_cast<unsigned>(a) * static_cast<unsigned>(b) / 255u);
}

}  // namespace

RefPtr<DrawNode> DrawNode::create() {
    return make<DrawNode>();
}

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    triangles_.push_back({a, color, {}});
    triangles_.push_back({b, color, {}});
    triangles_.push_back({c, color, {}});
}

void DrawNode::addQuadAlong(Vec2 from, Vec2 to, float halfWidth, Color4B color) {
    const Vec2 d = to - from;
    const float length = d.length();
    // A line of zero length has no direction, and the division below would be by zero.
    if (length <= 0.0f || halfWidth <= 0.0f) {
        return;
    }
    // This is the line's normal scaled to half the width. From (0,0) to (10,0) with halfWidth 0.5
    // it is (0, 0.5), so the quad spans y from -0.5 to 0.5.
    const Vec2 n = Vec2(-d.y, d.x) * (halfWidth / length);
    addTriangle(from - n, to - n, to + n, color);
    addTriangle(from - n, to + n, from + n, color);
}

void DrawNode::drawSolidPoly(const Vec2* vertices, int count, const Color4F& color) {
    if (vertices == nullptr || count < 3) {
        return;
    }
    const Color4B c = color.toColor4B();
    // A fan of count vertices gives count - 2 triangles: five vertices make three.
    for (int i = 1; i + 1 < count; ++i) {
        addTriangle(vertices[0], vertices[i], vertices[i + 1], c);
    }
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    drawSolidPoly(vertices, count, fillColor);
    if (vertices == nullptr || count < 2 || borderWidth <= 0.0f) {
        return;
    }
    const Color4B c = borderColor.toColor4B();
    for (int i = 0; i < count; ++i) {
        // The modulo closes the outline by joining the last vertex to the first. Each edge is a
        // separate quad, with no extra piece to fill the corners.
        addQuadAlong(vertices[i], vertices[(i + 1) % count], borderWidth / 2, c);
    }
}

void DrawNode::drawLine(Vec2 from, Vec2 to, const Color4F& color) {
    addQuadAlong(from, to, 0.5f, color.toColor4B());
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, const Color4F& color) {
    addQuadAlong(from, to, radius, color.toColor4B());
    // The dots are centred on the ends, so the shape reaches radius beyond each. When both ends
    // coincide the quad is skipped and a disc remains.
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawDot(Vec2 position, float radius, const Color4F& color) {
    if (radius <= 0.0f) {
        return;
    }
    constexpr int kSides = 16;
    const Color4B c = color.toColor4B();
    const auto corner = [&](int i) {
        const double angle = 2.0 * std::numbers::pi * i / kSides;
        return position +
               Vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))) * radius;
    };
    for (int i = 0; i < kSides; ++i) {
        // The last corner, 16, lies a full turn round and meets corner 0, which closes the disc.
        addTriangle(position, corner(i), corner(i + 1), c);
    }
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    for (int i = 0; i < 4; ++i) {
        drawLine(corners[i], corners[(i + 1) % 4], color);
    }
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawSolidPoly(corners, 4, color);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (triangles_.empty()) {
        return;
    }
    const Color4B node = displayedColor4B(*this);
    TrianglesCommand command;
    command.blend = blend_;
    command.program = GLProgram::positionColor();
    command.globalZ = getGlobalZOrder();
    command.vertices.reserve(triangles_.size());
    // Each vertex is copied, so the stored triangles stay untinted and in node space for the next
    // draw.
    for (Vertex v : triangles_) {
        v.position = worldTransform.apply(v.position);
        v.color = {tint(v.color.r, node.r), tint(v.color.g, node.g), tint(v.color.b, node.b),
                   tint(v.color.a, node.a)};
        command.vertices.push_back(v);
    }
    renderer.submit(std::move(command));
}

}  // namespace qm
