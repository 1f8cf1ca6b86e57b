#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/draw/BMFont.h"
#include "engine/draw/FontAtlas.h"

namespace qm {

// Shares one glyph atlas per font file and size, and one parsed bitmap font per .fnt file, among all
// labels.
class FontAtlasCache {
public:
    static FontAtlasCache& shared();

    // The atlas of the font at that pixel size, made on first use; null (with a log line) when the
    // font cannot be opened. A file that failed is tried again on the next call.
    FontAtlas* getFontAtlas(const std::string& fontFile, float pixelSize);
    std::size_t size() const { return atlases_.size(); }
    // The bitmap font of that .fnt file, read and parsed on first use; null (with a log line) when it
    // cannot be read. A file that failed is tried again on the next call.
    BMFont* getBMFont(const std::string& fntFile);
    std::size_t bitmapFontCount() const { return bitmapFonts_.size(); }
    // Forgets every atlas and bitmap font; labels that hold one keep it alive.
    void purge() {
        atlases_.clear();
        bitmapFonts_.clear();
    }

private:
    std::map<std::pair<std::string, float>, RefPtr<FontAtlas>> atlases_;
    std::map<std::string, RefPtr<BMFont>, std::less<>> bitmapFonts_;
};

}  // namespace qm
