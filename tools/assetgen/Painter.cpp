/*
 * Turns JSON drawing recipes into pixels on a Canvas. Painter::paint takes the layers in order and
 * hands them to paintLayer, which works out the box, inset and colours that the shapes share
 * before branching on the shape name. A drawn shape calls canvas.paint with a pixel rectangle, a
 * coverage function and a colour function, while text goes through paintText and the shared
 * TextRenderer. Problems with a recipe come back as false plus a reason in the error string.
 * placeLayers stands apart: it rewrites a recipe for a box on another canvas, so it has to run
 * before painting.
 */
#include "tools/assetgen/Painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/base/NumberParse.h"

namespace qm::assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Point {
    float x, y;
};

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Alpha is blended like the other channels. t is not limited here, so callers must pass 0 to 1.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Signed distance to a box of half size (hw, hh) with rounded corners of radius r, centred at 0.
float roundBoxDistance(float dx, float dy, float hw, float hh, float r) {
    // A radius above half the shorter side would make the inner box negative, so it is cut down: a
    // 40 x 20 box with radius 50 uses 10.
    r = std::min({r, hw, hh});
    // qx and qy measure from an inner box whose corners are the centres of the rounding arcs.
    const float qx = std::abs(dx) - (hw - r);
    const float qy = std::abs(dy) - (hh - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The first term counts outside the inner box, the second (negative) within it. With half
    // sizes 20 and 10 and r = 4, the point (20, 0) gives 4 + 0 - 4 = 0, on the edge, and the
    // centre gives 0 - 6 - 4 = -10.
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// An estimate: k is 1 on the edge and is scaled by the shorter half side. It is exact for circles;
// on a wide ellipse it reads low along the long axis, so with half sizes 20 and 10 the point (22,
// 0) gives 1 rather than 2.
float ellipseDistance(float dx, float dy, float hw, float hh) {
    if (hw <= 0.0f || hh <= 0.0f) {
        // An empty ellipse counts as fully outside, which gives zero coverage and avoids dividing
        // by zero.
        return 1.0f;
    }
    const float k = std::hypot(dx / hw, dy / hh);
    return (k - 1.0f) * std::min(hw, hh);
}

// Even-odd rule: counts the edges crossed by a ray going right from the point. j trails i and
// starts at the last corner, which closes the outline. The test on the two y values skips
// horizontal edges, so the division never sees a zero height.
bool insidePolygon(const std::vector<Point>& poly, float x, float y) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// Coverage of a pixel centred at (x, y) by a polygon, from 4 x 4 samples.
float polygonCoverage(const std::vector<Point>& poly, float x, float y) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            // The samples sit at -0.375, -0.125, 0.125 and 0.375 from the centre, the middles of a
            // 4 x 4 grid over the pixel.
            if (insidePolygon(poly, x - 0.375f + 0.25f * float(sx), y - 0.375f + 0.25f * float(sy))) {
                ++hits;
            }
        }
    }
    return float(hits) / 16.0f;
}

// A value of the wrong type silently gives the fallback, unlike colour(), which reports it.
float number(const nlohmann::json& layer, const char* key, float fallback) {
    const auto it = layer.find(key);
    return it != layer.end() && it->is_number() ? it->get<float>() : fallback;
}

// A missing key is a success and leaves out untouched, so the caller must set the default first.
bool colour(const nlohmann::json& layer, const char* key, Rgba& out, std::string& error) {
    const auto it = layer.find(key);
    if (it == layer.end()) {
        return true;
    }
    if (!it->is_string() || !parseColour(it->get<std::string>(), out)) {
        error = std::string("bad colour in \"") + key + "\"";
        return false;
    }
    return true;
}

}  // namespace

bool parseColour(const std::string& text, Rgba& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    std::array<float, 4> v{0, 0, 0, 1};
    // Seven characters give three rounds and nine give four, so without an alpha pair v[3] keeps
    // its 1. "#ff8000" becomes 1, 0.502, 0, 1. out is written only once all pairs have parsed.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const auto channel = qm::parseHexByte(std::string_view(text).substr(1 + i * 2, 2));
        if (!channel) {
            return false;
        }
        v[i] = float(*channel) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

nlohmann::json placeLayers(const nlohmann::json& layers, float fromWidth, float fromHeight,
                           const std::array<float, 4>& box) {
    // The width ratio serves both axes, so shapes keep their proportions and the box height is not
    // used. fromWidth must not be zero.
    const float scale = box[2] / fromWidth;
    nlohmann::json placed = nlohmann::json::array();
    // The layer is copied on purpose, so the caller's recipe stays unchanged and can be placed
    // again.
    for (nlohmann::json layer : layers) {
        // A layer without a box gets the full source canvas written out; otherwise paintLayer
        // would stretch it over the whole target canvas.
        nlohmann::json at = layer.value("box", nlohmann::json::array({0.0f, 0.0f, fromWidth, fromHeight}));
        if (at.is_array() && at.size() == 4 &&
            std::all_of(at.begin(), at.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
            // With fromWidth 512 and a target box of 10, 20, 128, 128 the scale is 0.25, so a
            // layer box of 100, 40, 200, 80 becomes 35, 30, 50, 20. A malformed box is left as it
            // is for paintLayer to report.
            layer["box"] = {box[0] + at[0].get<float>() * scale, box[1] + at[1].get<float>() * scale,
                            at[2].get<float>() * scale, at[3].get<float>() * scale};
        }
        // Only lengths in pixels belong here. Counts and ratios such as "points", "count" and
        // "inner" must not be scaled. A new length field in paintLayer needs an entry too.
        for (const char* length :
             {"inset", "radius", "borderWidth", "outlineWidth", "size", "spacing", "cell"}) {
            if (const auto value = layer.find(length); value != layer.end() && value->is_number()) {
                *value = value->get<float>() * scale;
            }
        }
        placed.push_back(std::move(layer));
    }
    return placed;
}

// Stops at the first bad layer, and the layers painted before it stay on the canvas. An empty
// array succeeds and paints nothing.
bool Painter::paint(Canvas& canvas, const nlohmann::json& layers, std::string& error) {
    if (!layers.is_array()) {
        error = "layers must be an array";
        return false;
    }
    for (const auto& layer : layers) {
        if (!paintLayer(canvas, layer, error)) {
            return false;
        }
    }
    return true;
}

bool Painter::paintLayer(Canvas& canvas, const nlohmann::json& layer, std::string& error) {
    if (!layer.is_object() || !layer.contains("shape") || !layer["shape"].is_string()) {
        error = "a layer needs a \"shape\"";
        return false;
    }
    const std::string shape = layer["shape"].get<std::string>();
    float x = 0;
    float y = 0;
    float w = float(canvas.width());
    float h = float(canvas.height());
    if (const auto box = layer.find("box"); box != layer.end()) {
        if (!box->is_array() || box->size() != 4 ||
            !std::all_of(box->begin(), box->end(), [](const auto& v) { return v.is_number(); })) {
            error = "\"box\" must be [x, y, width, height]";
            return false;
        }
        x = (*box)[0].get<float>();
        y = (*box)[1].get<float>();
        w = (*box)[2].get<float>();
        h = (*box)[3].get<float>();
    }
    // The inset comes off all four sides: a box 100 wide with inset 10 starts 10 further right and
    // is 80 wide.
    const float inset = number(layer, "inset", 0.0f);
    x += inset;
    y += inset;
    w -= 2 * inset;
    h -= 2 * inset;
    Rgba fill{1, 1, 1, 1};
    if (!colour(layer, "fill", fill, error)) {
        return false;
    }
    // Must follow the reading of "fill": a layer without "fill2" then blends a colour with itself
    // and comes out flat.
    Rgba fill2 = fill;
    Rgba border{0, 0, 0, 0};
    if (!colour(layer, "fill2", fill2, error) || !colour(layer, "border", border, error)) {
        return false;
    }
    const float borderWidth = layer.contains("border") ? number(layer, "borderWidth", 3.0f) : 0.0f;
    const float cx = x + w / 2;
    const float cy = y + h / 2;
    // Rounding outwards keeps the pixels that a fractional box covers only in part.
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const int x1 = int(std::ceil(x + w));
    const int y1 = int(std::ceil(y + h));
    // Runs from fill at the top of the box to fill2 at the bottom. The test on h avoids dividing
    // by zero.
    const auto gradient = [&](float, float py) {
        return mix(fill, fill2, h > 0 ? clamp01((py - y) / h) : 0.0f);
    };

    if (shape == "rect" || shape == "round" || shape == "ellipse") {
        const float radius = shape == "rect" ? 0.0f : number(layer, "radius", std::min(w, h) / 4);
        const auto distance = [&](float px, float py) {
            return shape == "ellipse" ? ellipseDistance(px - cx, py - cy, w / 2, h / 2)
                                      : roundBoxDistance(px - cx, py - cy, w / 2, h / 2, radius);
        };
        // Coverage falls from 1 to 0 across one pixel: half on the edge, full from 0.5 inside,
        // none from 0.5 outside. This smooths the outline.
        canvas.paint(
            x0, y0, x1, y1, [&](float px, float py) { return clamp01(0.5f - distance(px, py)); }, gradient);
        if (borderWidth > 0) {
            canvas.paint(
                x0, y0, x1, y1,
                [&](float px, float py) {
                    // The shift by half the width puts the border wholly inside the shape. With
                    // width 4, distances 0 and -4 are the two rims at half coverage and -2 is the
                    // middle of the band.
                    const float d = distance(px, py) + borderWidth / 2;
                    return clamp01(0.5f - (std::abs(d) - borderWidth / 2));
                },
                [&](float, float) { return border; });
        }
        return true;
    }
    if (shape == "star" || shape == "triangle") {
        std::vector<Point> poly;
        if (shape == "star") {
            const int points = std::max(3, int(number(layer, "points", 5)));
            const float inner = number(layer, "inner", 0.45f);
            // Corners alternate between the full and the inner radius, starting straight up since
            // y grows downwards. Five points give ten corners 36 degrees apart, and the star
            // stretches with the box.
            for (int i = 0; i < points * 2; ++i) {
                const float a = -kPi / 2 + kPi * float(i) / float(points);
                const float r = i % 2 == 0 ? 1.0f : inner;
                poly.push_back({cx + std::cos(a) * r * w / 2, cy + std::sin(a) * r * h / 2});
            }
        } else {
            const std::string dir = layer.value("dir", std::string("up"));
            if (dir == "up") {
                poly = {{cx, y}, {x + w, y + h}, {x, y + h}};
            } else if (dir == "down") {
                poly = {{x, y}, {x + w, y}, {cx, y + h}};
            } else if (dir == "left") {
                poly = {{x, cy}, {x + w, y}, {x + w, y + h}};
            } else if (dir == "right") {
                poly = {{x, y}, {x + w, cy}, {x, y + h}};
            } else {
                error = "\"dir\" must be up, down, left or right";
                return false;
            }
        }
        canvas.paint(
            x0, y0, x1, y1, [&](float px, float py) { return polygonCoverage(poly, px, py); }, gradient);
        return true;
    }
    if (shape == "checker") {
        // At least one pixel, so the divisions below cannot be by zero.
        const float cell = std::max(1.0f, number(layer, "cell", 16.0f));
        canvas.paint(
            x0, y0, x1, y1, [](float, float) { return 1.0f; },
            [&](float px, float py) {
                const int cxi = int(std::floor((px - x) / cell));
                const int cyi = int(std::floor((py - y) / cell));
                // Testing for 0 rather than 1 also works for negative sums, where the remainder
                // can be -1. With cell 16, an offset of (20, 5) is cell (1, 0) and takes fill2.
                return (cxi + cyi) % 2 == 0 ? fill : fill2;
            });
        return true;
    }
    if (shape == "water") {
        Rgba wave{1, 1, 1, 0.25f};
        if (!colour(layer, "wave", wave, error)) {
            return false;
        }
        const float spacing = std::max(4.0f, number(layer, "spacing", 64.0f));
        canvas.paint(
            x0, y0, x1, y1, [](float, float) { return 1.0f; }, gradient);
        // A second pass lays the wave lines over the gradient just painted.
        canvas.paint(
            x0, y0, x1, y1,
            [&](float px, float py) {
                // Two sines bend the lines by up to 12 pixels, so the value can be negative near
                // the top; abs keeps the phase between 0 and spacing.
                const float shifted = py - y + 8.0f * std::sin((px - x) / 37.0f) +
                                      4.0f * std::sin((px - x) / 13.0f + (py - y) / spacing);
                const float phase = std::fmod(std::abs(shifted), spacing);
                // A line is strongest at half the spacing and fades out 3 pixels to either side.
                // With spacing 64, phase 32 gives 1 and phase 30.5 gives 0.5.
                return clamp01(1.0f - std::abs(phase - spacing / 2) / 3.0f);
            },
            [&](float, float) { return wave; });
        return true;
    }
    if (shape == "glow") {
        canvas.paint(
            x0, y0, x1, y1,
            [&](float px, float py) {
                // k is 0 at the centre and 1 on the ellipse that touches the box. Squaring the
                // falloff softens the rim: halfway out the coverage is 0.25. An empty box gives k
                // = 1, so nothing shows.
                const float k = w > 0 && h > 0 ? std::hypot((px - cx) / (w / 2), (py - cy) / (h / 2)) : 1.0f;
                return clamp01(1.0f - k) * clamp01(1.0f - k);
            },
            [&](float px, float py) {
                const float k = w > 0 && h > 0 ? std::hypot((px - cx) / (w / 2), (py - cy) / (h / 2)) : 1.0f;
                return mix(fill, fill2, clamp01(k));
            });
        return true;
    }
    if (shape == "rays") {
        const int count = std::max(2, int(number(layer, "count", 12)));
        canvas.paint(
            x0, y0, x1, y1,
            [&](float px, float py) {
                const float k = w > 0 && h > 0 ? std::hypot((px - cx) / (w / 2), (py - cy) / (h / 2)) : 1.0f;
                // The angle becomes a position counted in rays; its fraction f is the place within
                // one sector, with the ray's middle at 0.5.
                const float a = std::atan2(py - cy, px - cx) / (2 * kPi) * float(count);
                const float f = a - std::floor(a);
                // Full strength up to 0.125 from the middle and zero from 0.25, so a ray fills
                // half its sector. With 12 rays that is 15 of 30 degrees.
                const float edge = clamp01((0.25f - std::abs(f - 0.5f)) * 8.0f);
                return edge * clamp01(1.0f - k);
            },
            gradient);
        return true;
    }
    if (shape == "text") {
        return paintText(canvas, layer, x, y, w, h, error);
    }
    error = "unknown shape \"" + shape + "\"";
    return false;
}

// Takes its colour from "colour", not "fill". The box arrives with the inset already removed.
bool Painter::paintText(Canvas& canvas, const nlohmann::json& layer, float x, float y, float w, float h,
                        std::string& error) {
    const auto given = layer.find("text");
    if (given == layer.end() || !(given->is_string() || given->is_number_integer())) {
        error = "a text layer needs \"text\"";
        return false;
    }
    TextStyle style;
    style.face = layer.value("face", face_);
    if (!text_.hasFace(style.face)) {
        error = "unknown face \"" + style.face + "\"";
        return false;
    }
    style.colour = {1, 1, 1, 1};
    if (!colour(layer, "colour", style.colour, error) || !colour(layer, "outline", style.outline, error)) {
        return false;
    }
    // Set before measuring, because the style passed to measure should be the one that is
    // rendered.
    style.outlineWidth = layer.contains("outline") ? int(number(layer, "outlineWidth", 2.0f)) : 0;
    const std::string text = given->is_string() ? given->get<std::string>() : given->dump();
    // Without a size the text takes the largest size that fits the box.
    int size = int(number(layer, "size", 0.0f));
    // Tries sizes downwards from 80% of the box height, so a height of 40 starts at 32. Size 6 is
    // the floor and is used even when the text does not fit.
    if (size <= 0) {
        for (size = std::max(6, int(h * 0.8f)); size > 6; --size) {
            style.size = size;
            int tw = 0;
            int th = 0;
            text_.measure(text, style, tw, th);
            if (float(tw) <= w * 0.92f && float(th) <= h * 1.05f) {
                break;
            }
        }
    }
    // Needed after the search too: when it runs down to 6, the loop ends before storing that size
    // in the style.
    style.size = size;
    const Canvas rendered = text_.render(text, style);
    if (rendered.empty()) {
        error = "text \"" + text + "\" could not be rendered";
        return false;
    }
    // Centres the text in the box. Text larger than the box spills over equally on opposite sides.
    canvas.draw(rendered, int(std::lround(x + (w - float(rendered.width())) / 2)),
                int(std::lround(y + (h - float(rendered.height())) / 2)));
    return true;
}

}  // namespace qm::assetgen
