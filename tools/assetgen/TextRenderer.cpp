/*
 * Turns UTF-8 text into glyph bitmaps, measurements and finished canvases through FreeType. Faces
 * are registered under a key first; each later query looks its face up by key and sets the pixel
 * size on that shared face before reading from it. Drawing first lays a string out line by line
 * into one coverage buffer, then paints that buffer onto the canvas, outline below and letters
 * above. Because size and glyph slot live in the face, results must be copied out before the next
 * load on it.
 */
#include "tools/assetgen/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"

namespace qm::assetgen {

// A failed start leaves the library null, which makes addFace refuse every face, so later lookups
// find nothing.
TextRenderer::TextRenderer() {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
    }
}

// Faces go before the library, since FT_Done_FreeType also destroys the faces still open in it and
// would leave these handles dangling.
TextRenderer::~TextRenderer() {
    for (auto& [key, face] : faces_) {
        FT_Done_Face(face);
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

// A key can be registered once: a second call with it returns false and keeps the first face. The
// map owns the handle until the destructor.
bool TextRenderer::addFace(const std::string& key, const std::string& path) {
    if (library_ == nullptr || faces_.count(key) != 0) {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
        return false;
    }
    faces_[key] = face;
    return true;
}

// The size stays set on the shared face, so a handle obtained here is valid for its size only
// until the next select of that face with another one. Sizes below 1 become 1, as a negative one
// would wrap to a huge unsigned value.
FT_Face TextRenderer::select(const std::string& face, int size) {
    const auto found = faces_.find(face);
    if (found == faces_.end() || FT_Set_Pixel_Sizes(found->second, 0, FT_UInt(std::max(size, 1))) != 0) {
        return nullptr;
    }
    return found->second;
}

bool TextRenderer::glyph(const std::string& face, int size, char32_t code, Glyph& out) {
    FT_Face f = select(face, size);
    if (f == nullptr) {
        return false;
    }
    const FT_UInt index = FT_Get_Char_Index(f, FT_ULong(code));
    // Index 0 is the face's missing-glyph box; it counts as a failure here, so render draws
    // nothing for such a character and does not advance for it.
    if (index == 0 || FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // FreeType gives advances in 1/64 pixel; the shift drops the fraction, so 800 (12.5 pixels)
    // becomes 12.
    out.advance = int(slot->advance.x >> 6);
    out.coverage.assign(std::size_t(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        // Bitmap rows may be padded, so the source steps by pitch while the copy is packed at
        // exactly width bytes per row.
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + std::ptrdiff_t(y) * out.width);
    }
    return true;
}

FontMetrics TextRenderer::metrics(const std::string& face, int size) {
    FT_Face f = select(face, size);
    if (f == nullptr) {
        return {};
    }
    return {int(f->size->metrics.ascender >> 6), int(f->size->metrics.descender >> 6),
            int(f->size->metrics.height >> 6)};
}

int TextRenderer::kerning(const std::string& face, int size, char32_t left, char32_t right) {
    FT_Face f = select(face, size);
    if (f == nullptr || !FT_HAS_KERNING(f)) {
        return 0;
    }
    FT_Vector delta{};
    FT_Get_Kerning(f, FT_Get_Char_Index(f, FT_ULong(left)), FT_Get_Char_Index(f, FT_ULong(right)),
                   FT_KERNING_DEFAULT, &delta);
    return int(delta.x >> 6);
}

void TextRenderer::measure(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    const FontMetrics m = metrics(style.face, style.size);
    int lines = 1;
    int line = 0;
    int widest = 0;
    char32_t previous = 0;
    FT_Face f = select(style.face, style.size);
    for (char32_t c : qm::decodeUtf8(utf8)) {
        if (c == U'\n') {
            ++lines;
            line = 0;
            // Zero means no left neighbour, so no kerning is applied across a line break.
            previous = 0;
            continue;
        }
        if (previous != 0) {
            line += kerning(style.face, style.size, previous, c);
        }
        if (f != nullptr && FT_Load_Char(f, FT_ULong(c), FT_LOAD_DEFAULT) == 0) {
            line += int(f->glyph->advance.x >> 6);
        }
        widest = std::max(widest, line);
        previous = c;
    }
    // Two spare pixels beyond the outline on each side: an outline of 3 gives a pad of 5 and adds
    // 10 to both dimensions.
    const int pad = style.outlineWidth + 2;
    width = widest + 2 * pad;
    height = std::max(m.lineHeight, 1) * lines + 2 * pad;
}

Canvas TextRenderer::render(const std::string& utf8, const TextStyle& style) {
    const FontMetrics m = metrics(style.face, style.size);
    // Starting with one empty line gives empty text the height of one line, and a trailing newline
    // adds a blank one.
    std::vector<std::u32string> lines{U""};
    for (char32_t c : qm::decodeUtf8(utf8)) {
        if (c == U'\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    std::vector<int> widths;
    for (const auto& line : lines) {
        int w = 0;
        Glyph g;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (glyph(style.face, style.size, line[i], g)) {
                w += g.advance;
            }
            if (i + 1 < line.size()) {
                w += kerning(style.face, style.size, line[i], line[i + 1]);
            }
        }
        widths.push_back(w);
    }
    const int pad = style.outlineWidth + 2;
    const int textW = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    const int lineH = std::max(m.lineHeight, 1);
    Canvas fill(textW + 2 * pad, lineH * int(lines.size()) + 2 * pad);
    std::vector<float> alpha(std::size_t(fill.width()) * fill.height(), 0.0f);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        // Each line is centred against the widest: with textW 100, a line of 60 and a pad of 2,
        // the pen starts at 22.
        int pen = pad + (textW - widths[li]) / 2;
        const int baseline = pad + int(li) * lineH + m.ascender;
        Glyph g;
        for (std::size_t i = 0; i < lines[li].size(); ++i) {
            if (glyph(style.face, style.size, lines[li][i], g)) {
                for (int y = 0; y < g.height; ++y) {
                    for (int x = 0; x < g.width; ++x) {
                        const int px = pen + g.left + x;
                        const int py = baseline - g.top + y;
                        if (px >= 0 && py >= 0 && px < fill.width() && py < fill.height()) {
                            float& a = alpha[std::size_t(py) * fill.width() + px];
                            // Overlapping glyphs keep the stronger coverage instead of adding up,
                            // so the value never exceeds 1.
                            a = std::max(a, float(g.coverage[std::size_t(y) * g.width + x]) / 255.0f);
                        }
                    }
                }
                pen += g.advance;
            }
            if (i + 1 < lines[li].size()) {
                pen += kerning(style.face, style.size, lines[li][i], lines[li][i + 1]);
            }
        }
    }
    const int w = fill.width();
    const int h = fill.height();
    const auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : alpha[std::size_t(y) * w + x];
    };
    if (style.outlineWidth > 0) {
        const int r = style.outlineWidth;
        fill.paint(
            0, 0, w, h,
            [&](float fx, float fy) {
                const int x = int(fx);
                const int y = int(fy);
                float best = 0.0f;
                for (int dy = -r; dy <= r; ++dy) {
                    for (int dx = -r; dx <= r; ++dx) {
                        // Weight of a neighbour in a round brush with a one-pixel soft rim. For r
                        // = 2, offset (1,1) reaches 1.09 and counts fully, (2,0) reaches 0.5 and
                        // counts half, and (2,2) is negative and skipped.
                        const float reach = float(r) + 0.5f - std::sqrt(float(dx * dx + dy * dy));
                        if (reach > 0.0f) {
                            best = std::max(best, at(x + dx, y + dy) * std::min(reach, 1.0f));
                        }
                    }
                }
                return best;
            },
            [&](float, float) { return style.outline; });
    }
    // Painted after the outline, which also covers the area under the letters, so the text colour
    // ends up on top.
    fill.paint(
        0, 0, w, h, [&](float fx, float fy) { return at(int(fx), int(fy)); },
        [&](float, float) { return style.colour; });
    return fill;
}

}  // namespace qm::assetgen
