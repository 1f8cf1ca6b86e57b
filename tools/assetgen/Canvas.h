#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qm::assetgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1, straight (not premultiplied)
};

// An RGBA picture in memory, origin top-left, y down; shapes are painted by coverage functions.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba colour);

    // Blends `colour` over every pixel with coverage(x + 0.5, y + 0.5) in [0, 1] inside the bounds.
    void paint(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& coverage,
               const std::function<Rgba(float, float)>& colour);
    // Blends another canvas over this one with its top-left corner at (x, y).
    void draw(const Canvas& other, int x, int y, float opacity = 1.0f);

    // 8-bit RGBA rows, top row first, every byte written.
    std::vector<std::uint8_t> bytes() const;

private:
    void blend(int x, int y, Rgba colour, float coverage);

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

}  // namespace qm::assetgen
