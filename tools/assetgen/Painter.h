#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/TextRenderer.h"

namespace qm::assetgen {

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool parseColour(const std::string& text, Rgba& out);

// The layers of a recipe drawn for a `fromWidth` x `fromHeight` canvas, placed in `box` (x, y,
// width, height) of another canvas: positions moved, every length scaled by box width / fromWidth.
nlohmann::json placeLayers(const nlohmann::json& layers, float fromWidth, float fromHeight,
                           const std::array<float, 4>& box);

// Paints drawing recipes: a JSON array of layers, each one shape drawn over the layers before it.
// Shapes: rect, round, ellipse, star, triangle, checker, water, glow, rays, text (see
// docs/asset-formats.md, "Drawing recipes").
class Painter {
public:
    Painter(TextRenderer& text, std::string face) : text_(text), face_(std::move(face)) {}

    // False, with a reason in `error`, for a layer that is not a valid recipe.
    bool paint(Canvas& canvas, const nlohmann::json& layers, std::string& error);

private:
    bool paintLayer(Canvas& canvas, const nlohmann::json& layer, std::string& error);
    bool paintText(Canvas& canvas, const nlohmann::json& layer, float x, float y, float w, float h,
                   std::string& error);

    TextRenderer& text_;
    std::string face_;
};

}  // namespace qm::assetgen
