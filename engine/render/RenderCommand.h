#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"

namespace qm {

class GLProgram;
class Renderer;
class Texture2D;

// A colour with float components 0..1.
struct Color4F {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color4F&) const = default;
    // Rounds each component to 0-255 (components outside 0..1 are clamped).
    Color4B toColor4B() const;
    static Color4F fromColor4B(Color4B c);
};

// One vertex as the GL backend uploads it: world position, colour (straight alpha, with the node's
// displayed colour and opacity applied) and texture coordinates (0..1, v = 0 at the image's top row).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoords;

    constexpr bool operator==(const Vertex&) const = default;
};

// A textured quad, vertices in the order bottom-left, bottom-right, top-left, top-right (of the
// picture, before any rotation), which is a triangle strip.
struct Quad {
    enum Corner { BOTTOM_LEFT = 0, BOTTOM_RIGHT = 1, TOP_LEFT = 2, TOP_RIGHT = 3 };
    std::array<Vertex, 4> vertices;
};

// Textured quads drawn with one texture, blend and program: one draw call.
struct QuadsCommand {
    const Texture2D* texture = nullptr;  // null draws the vertex colour only
    BlendFunc blend;
    const GLProgram* program = nullptr;  // null: the standard position-texture-colour program
    float globalZ = 0.0f;
    std::vector<Quad> quads;
};

// Untextured triangles (three vertices each), as a draw node makes them: one draw call.
struct TrianglesCommand {
    BlendFunc blend;
    const GLProgram* program = nullptr;  // null: the standard position-colour program
    float globalZ = 0.0f;
    std::vector<Vertex> vertices;
};

// Work of its own (a shader node's full-screen pass) run by the renderer in draw order. The callback
// reports what it drew through Renderer::addDrawStats.
struct CustomCommand {
    float globalZ = 0.0f;
    std::function<void(Renderer&)> callback;
};

// Clipping. A clipping node submits BEGIN_MASK, then the commands of its stencil (which write the
// mask: pixels whose alpha is above alphaThreshold, all of them when it is 1 or more), then
// BEGIN_CONTENT, then its content (drawn only inside the mask, or only outside it when inverted),
// then END. Clipping nodes nest.
struct StencilCommand {
    enum class Phase { BEGIN_MASK, BEGIN_CONTENT, END };
    Phase phase = Phase::BEGIN_MASK;
    bool inverted = false;
    float alphaThreshold = 1.0f;
};

using RenderCommand = std::variant<QuadsCommand, TrianglesCommand, CustomCommand, StencilCommand>;

}  // namespace qm
