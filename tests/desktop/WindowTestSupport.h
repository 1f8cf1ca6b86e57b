#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace qm::test {

// True when an X display (or another SDL video driver) is there to open windows on.
inline bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// An RGBA picture, rows from the top, with the region checks the window tests make.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    struct Pixel {
        int r, g, b, a;
    };
    Pixel at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // Share of the pixels of [x0, x1) x [y0, y1) for which the test holds.
    template <class Test>
    double share(int x0, int y0, int x1, int y1, Test test) const {
        int hits = 0;
        int total = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                hits += test(at(x, y)) ? 1 : 0;
                ++total;
            }
        }
        return total == 0 ? 0.0 : static_cast<double>(hits) / total;
    }
    // Distinct colours in the whole picture (quantised to 5 bits a channel).
    std::size_t colourCount() const;
    // Share of the pixels where some channel differs from the same-sized `other` by more than
    // `tolerance`.
    double differingShare(const Picture& other, int tolerance) const;
    // Mean absolute difference per channel from the same-sized `other`.
    double meanDifference(const Picture& other) const;
    // Largest difference in luminance (0-255) between two pixels of the region.
    int contrast(int x0, int y0, int x1, int y1) const;
};

// Reads a PNG; false when it cannot be read.
bool loadPng(const std::string& path, Picture& out);

// Colour classes of the game's art.
inline bool isWater(const Picture::Pixel& p) {
    return p.b > 120 && p.b > p.r + 40 && p.b >= p.g;
}
inline bool isGreen(const Picture::Pixel& p) {
    return p.g > 110 && p.g > p.r + 20 && p.g > p.b + 20;
}

}  // namespace qm::test
