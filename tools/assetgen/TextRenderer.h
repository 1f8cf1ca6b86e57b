#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace qm::assetgen {

// One rendered glyph: 8-bit coverage rows and the pen metrics, in whole pixels (y up from the baseline).
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;     // pen to the bitmap's left edge
    int top = 0;      // baseline to the bitmap's top edge
    int advance = 0;  // pen movement
    std::vector<std::uint8_t> coverage;
};

struct FontMetrics {
    int ascender = 0;
    int descender = 0;  // negative below the baseline
    int lineHeight = 0;
};

struct TextStyle {
    std::string face;
    int size = 24;
    Rgba colour{1, 1, 1, 1};
    Rgba outline{0, 0, 0, 0};
    int outlineWidth = 0;
};

// Glyphs and text pictures from TrueType faces registered by key.
class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool addFace(const std::string& key, const std::string& path);
    bool hasFace(const std::string& key) const { return faces_.count(key) != 0; }

    bool glyph(const std::string& face, int size, char32_t code, Glyph& out);
    FontMetrics metrics(const std::string& face, int size);
    int kerning(const std::string& face, int size, char32_t left, char32_t right);

    // The size of the canvas render() would make, without drawing it.
    void measure(const std::string& utf8, const TextStyle& style, int& width, int& height);

    // The text on a transparent canvas just large enough for it and its outline; lines split at '\n'.
    Canvas render(const std::string& utf8, const TextStyle& style);

private:
    FT_Face select(const std::string& face, int size);

    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

}  // namespace qm::assetgen
