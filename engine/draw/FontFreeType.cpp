/*
 * Opens font files through FreeType and renders their glyphs to tightly packed 8-bit coverage.
 * create() does everything that can fail, so the constructor receives a face that is already open,
 * mapped to Unicode and scaled, and only reads its metrics. Rendering and kerning then turn code
 * points into glyph indices on that face. Loading a glyph overwrites the face's single glyph slot,
 * so renderGlyph() works on its own copy.
 */
#include "engine/draw/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace qm {

namespace {

// The FreeType library, shared by every face and released after the last of them.
class Library {
public:
    static std::shared_ptr<Library> get() {
        // The weak pointer does not keep the library open: it closes with its last face, and a
        // later call starts a new one. A failed start is not stored, so the next call tries again.
        static std::weak_ptr<Library> shared;
        std::shared_ptr<Library> library = shared.lock();
        if (!library) {
            library = std::shared_ptr<Library>(new Library());
            if (library->handle == nullptr) {
                return nullptr;
            }
            shared = library;
        }
        return library;
    }
    ~Library() {
        if (handle != nullptr) {
            FT_Done_FreeType(handle);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    FT_Library handle = nullptr;

private:
    Library() {
        if (FT_Init_FreeType(&handle) != 0) {
            handle = nullptr;
        }
    }
};

// FreeType gives these lengths in 1/64 pixel: 800 becomes 12.5.
float fromFixed(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}

}  // namespace

struct FontFreeType::Face {
    std::shared_ptr<Library> library;
    std::vector<std::uint8_t> bytes;  // FreeType reads the face from this memory while it lives
    FT_Face face = nullptr;

    // A destructor's body runs before the members are destroyed, so the face is closed while its
    // bytes and its library still exist.
    ~Face() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
};

RefPtr<FontFreeType> FontFreeType::create(const std::string& fontFile, float pixelSize) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(pixelSize > 0.0f) || pixelSize > 1024.0f) {
        log("FontFreeType: bad size %g for %s", static_cast<double>(pixelSize), fontFile.c_str());
        return nullptr;
    }
    auto bytes = FileUtils::shared().getDataFromFile(fontFile);
    if (!bytes || bytes->empty()) {
        log("FontFreeType: cannot read font file %s", fontFile.c_str());
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->library = Library::get();
    if (!face->library) {
        log("FontFreeType: FreeType did not start");
        return nullptr;
    }
    // The bytes move to their final owner before the face is opened, because FreeType keeps
    // pointing into this buffer. It must not be resized or replaced afterwards.
    face->bytes = std::move(*bytes);
    if (FT_New_Memory_Face(face->library->handle, face->bytes.data(),
                           static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
        // Keeps ~Face() from closing a face that never opened.
        face->face = nullptr;
        log("FontFreeType: %s is not a font FreeType can read", fontFile.c_str());
        return nullptr;
    }
    // Code points can only be looked up through the selected Unicode map. At 72 dpi a point equals
    // a pixel, so size 24.5 is passed as 1568 units of 1/64; the zero width means the same as the
    // height.
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Char_Size(face->face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)), 72, 72) !=
            0) {
        log("FontFreeType: %s has no Unicode character map or cannot be scaled", fontFile.c_str());
        return nullptr;
    }
    return make<FontFreeType>(fontFile, pixelSize, std::move(face));
}

FontFreeType::FontFreeType(std::string fontFile, float pixelSize, std::unique_ptr<Face> face)
    : fontFile_(std::move(fontFile)), pixelSize_(pixelSize), face_(std::move(face)) {
    const FT_Size_Metrics& metrics = face_->face->size->metrics;
    lineHeight_ = fromFixed(metrics.height);
    ascender_ = fromFixed(metrics.ascender);
    descender_ = fromFixed(metrics.descender);
}

// Defined here because destroying the unique_ptr needs the complete Face type, which the header
// only declares.
FontFreeType::~FontFreeType() = default;

bool FontFreeType::hasGlyph(char32_t code) const {
    // Index 0 is FreeType's answer for a character the font lacks.
    return FT_Get_Char_Index(face_->face, code) != 0;
}

// Loads the glyph, strokes it if asked, converts it to a bitmap and copies that out. `out` is
// written only once nothing can fail any more, and every exit after FT_Get_Glyph has to release
// the glyph copy. Embedded bitmaps are skipped at loading so that scalable fonts give an outline
// to stroke.
bool FontFreeType::renderGlyph(char32_t code, int outlineSize, GlyphBitmap& out) const {
    const FT_UInt index = FT_Get_Char_Index(face_->face, code);
    if (index == 0 || FT_Load_Glyph(face_->face, index, FT_LOAD_NO_BITMAP) != 0) {
        return false;
    }
    // Taken before stroking, so an outlined letter advances the pen exactly as its fill does.
    const float advance = fromFixed(face_->face->glyph->advance.x);
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face_->face->glyph, &glyph) != 0) {
        return false;
    }
    if (outlineSize > 0) {
        if (glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            FT_Done_Glyph(glyph);
            return false;
        }
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(face_->library->handle, &stroker) != 0) {
            FT_Done_Glyph(glyph);
            return false;
        }
        // The radius is also in 1/64 pixel: an outline of 2 is passed as 128 and grows the shape
        // by about 2 pixels on each side.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outlineSize) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        // The outer border only: the stroke plus everything it surrounds.
        const FT_Error stroked = FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
        FT_Stroker_Done(stroker);
        // On success the call has replaced the glyph with the stroked one; on failure the original
        // is still held and must be released.
        if (stroked != 0) {
            FT_Done_Glyph(glyph);
            return false;
        }
    }
    // Replaces the glyph in the same way, so a single release at the end is enough.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return false;
    }
    const auto* bitmapGlyph = reinterpret_cast<const FT_BitmapGlyphRec*>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    out.advance = advance;
    // A space has no pixels: the coverage stays empty and the call still succeeds, because its
    // advance is needed.
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    for (int y = 0; y < out.height; ++y) {
        // Source rows lie `pitch` bytes apart, which may be more than the width, so they are
        // copied one by one.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t value = 0;
            if (grey) {
                value = row[x];
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // One bit per pixel, highest bit first: x = 10 tests bit 0x20 of byte 1.
                value = (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
            }
            out.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + x] = value;
        }
    }
    FT_Done_Glyph(glyph);
    return true;
}

// Returns 0 on every failure, so the caller can add the result to the pen unchecked. A kerning of
// -64 units comes back as -1 pixel.
float FontFreeType::getKerning(char32_t left, char32_t right) const {
    if (!FT_HAS_KERNING(face_->face)) {
        return 0.0f;
    }
    const FT_UInt a = FT_Get_Char_Index(face_->face, left);
    const FT_UInt b = FT_Get_Char_Index(face_->face, right);
    if (a == 0 || b == 0) {
        return 0.0f;
    }
    FT_Vector kerning{};
    if (FT_Get_Kerning(face_->face, a, b, FT_KERNING_DEFAULT, &kerning) != 0) {
        return 0.0f;
    }
    return fromFixed(kerning.x);
}

}  // namespace qm
