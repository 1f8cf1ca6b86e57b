/*
 * Loads a PNG into a Picture and measures it, so that window tests can judge a screenshot by
 * numbers. loadPng fills the size and the pixel bytes, four per pixel, and the measures only read
 * them. The comparisons walk two byte arrays in step and never look at width or height, so both
 * pictures must have the same dimensions for the result to mean anything.
 */
#include "tests/desktop/WindowTestSupport.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace qm::test {

std::size_t Picture::colourCount() const {
    std::unordered_set<std::uint32_t> colours;
    // The bound i + 3 keeps a whole pixel in range; an empty picture gives 0.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Packs the top five bits of each channel into one key: (8, 16, 24) becomes 1, 2, 3 and
        // then 1091. Alpha is left out.
        colours.insert(
            static_cast<std::uint32_t>((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3)));
    }
    return colours.size();
}

// The region must lie inside the picture, as at() does not check its arguments. An empty region
// leaves the start values and returns -255.
int Picture::contrast(int x0, int y0, int x1, int y1) const {
    int low = 255;
    int high = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Pixel p = at(x, y);
            const int luminance = (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
            low = std::min(low, luminance);
            high = std::max(high, luminance);
        }
    }
    return high - low;
}

double Picture::differingShare(const Picture& other, int tolerance) const {
    const std::size_t pixels = std::min(rgba.size(), other.rgba.size()) / 4;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pixels * 4; i += 4) {
        bool differs = false;
        // Alpha counts as well, and a difference of exactly `tolerance` still passes.
        for (std::size_t c = 0; c < 4; ++c) {
            differs = differs || std::abs(int(rgba[i + c]) - int(other.rgba[i + c])) > tolerance;
        }
        differing += differs ? 1 : 0;
    }
    // With nothing to compare, the pictures count as wholly different, so an empty one cannot pass
    // as a match.
    return pixels == 0 ? 1.0 : static_cast<double>(differing) / static_cast<double>(pixels);
}

double Picture::meanDifference(const Picture& other) const {
    const std::size_t values = std::min(rgba.size(), other.rgba.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < values; ++i) {
        sum += std::abs(int(rgba[i]) - int(other.rgba[i]));
    }
    return values == 0 ? 255.0 : sum / static_cast<double>(values);
}

bool loadPng(const std::string& path, Picture& out) {
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds; `channels` receives the file's own count and is
    // not used.
    stbi_uc* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 4);
    if (data == nullptr) {
        return false;
    }
    out.rgba.assign(data,
                    data + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace qm::test
