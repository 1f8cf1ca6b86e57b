/*
 * Holds a picture as floating-point RGBA and composites shapes and other canvases onto it. Both
 * paint() and draw() clip to the canvas and pass each remaining pixel to blend(), which mixes it
 * over what is there. The order of calls therefore decides what ends up on top, and bytes() rounds
 * to 8 bits only at the end.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace qm::assetgen {

// Negative sizes become 0, giving an empty canvas. pixels_ is sized from the clamped members, so
// it must stay declared after them.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::size_t(width_) * height_) {}

Rgba Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    return pixels_[std::size_t(y) * width_ + x];
}

void Canvas::setPixel(int x, int y, Rgba colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        pixels_[std::size_t(y) * width_ + x] = colour;
    }
}

// Does no bounds check of its own, so callers must clip x and y first.
void Canvas::blend(int x, int y, Rgba colour, float coverage) {
    const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) {
        return;
    }
    Rgba& d = pixels_[std::size_t(y) * width_ + x];
    const float outA = a + d.a * (1.0f - a);
    if (outA <= 0.0f) {
        d = {};
        return;
    }
    // Colours are weighted by alpha, then divided by outA to stay straight. Red at 0.5 over blue
    // at 0.5 gives alpha 0.75, red 0.67 and blue 0.33.
    d.r = (colour.r * a + d.r * d.a * (1.0f - a)) / outA;
    d.g = (colour.g * a + d.g * d.a * (1.0f - a)) / outA;
    d.b = (colour.b * a + d.b * d.a * (1.0f - a)) / outA;
    d.a = outA;
}

void Canvas::paint(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& coverage,
                   const std::function<Rgba(float, float)>& colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = float(x) + 0.5f;
            const float py = float(y) + 0.5f;
            const float c = coverage(px, py);
            if (c > 0.0f) {
                blend(x, y, colour(px, py), std::min(c, 1.0f));
            }
        }
    }
}

void Canvas::draw(const Canvas& other, int x, int y, float opacity) {
    for (int sy = 0; sy < other.height_; ++sy) {
        for (int sx = 0; sx < other.width_; ++sx) {
            const int dx = x + sx;
            const int dy = y + sy;
            if (dx >= 0 && dy >= 0 && dx < width_ && dy < height_) {
                blend(dx, dy, other.pixel(sx, sy), opacity);
            }
        }
    }
}

std::vector<std::uint8_t> Canvas::bytes() const {
    std::vector<std::uint8_t> out(pixels_.size() * 4);
    const auto toByte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Rgba& p = pixels_[i];
        // An alpha that rounds to 0 also zeroes the colour, so invisible pixels all give the same
        // bytes.
        const bool clear = toByte(p.a) == 0;
        out[i * 4 + 0] = clear ? 0 : toByte(p.r);
        out[i * 4 + 1] = clear ? 0 : toByte(p.g);
        out[i * 4 + 2] = clear ? 0 : toByte(p.b);
        out[i * 4 + 3] = toByte(p.a);
    }
    return out;
}

}  // namespace qm::assetgen
