/*
 * Looks fonts up by resolved path and opens them on the first request. The cache keeps a reference
 * to each font and returns plain pointers, so a caller that wants a font to outlive purge() must
 * hold its own reference.
 */
#include "engine/draw/FontAtlasCache.h"

#include "engine/storage/FileUtils.h"

namespace qm {

FontAtlasCache& FontAtlasCache::shared() {
    static FontAtlasCache cache;
    return cache;
}

FontAtlas* FontAtlasCache::getFontAtlas(const std::string& fontFile, float pixelSize) {
    const std::string fullPath = FileUtils::shared().fullPathForFilename(fontFile);
    // An unresolved name stands for itself, which keeps different names apart. Sizes must match
    // exactly: 24 and 24.5 make two atlases.
    const auto key = std::make_pair(fullPath.empty() ? fontFile : fullPath, pixelSize);
    if (auto found = atlases_.find(key); found != atlases_.end()) {
        return found->second.get();
    }
    RefPtr<FontAtlas> atlas = FontAtlas::create(fontFile, pixelSize);
    if (!atlas) {
        return nullptr;
    }
    return atlases_.emplace(key, std::move(atlas)).first->second.get();
}

BMFont* FontAtlasCache::getBMFont(const std::string& fntFile) {
    const std::string fullPath = FileUtils::shared().fullPathForFilename(fntFile);
    if (auto found = bitmapFonts_.find(fullPath); found != bitmapFonts_.end()) {
        return found->second.get();
    }
    RefPtr<BMFont> font = BMFont::create(fntFile);
    if (!font) {
        return nullptr;
    }
    return bitmapFonts_.emplace(fullPath, std::move(font)).first->second.get();
}

}  // namespace qm
