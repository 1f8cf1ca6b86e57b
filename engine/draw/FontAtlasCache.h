#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/draw/FontAtlas.h"

namespace qm {

// Shares one glyph atlas per font file and size among all labels.
class FontAtlasCache {
public:
    static FontAtlasCache& shared();

    // The atlas of the font at that pixel size, made on first use; null (with a log line) when the
    // font cannot be opened. A file that failed is tried again on the next call.
    FontAtlas* getFontAtlas(const std::string& fontFile, float pixelSize);
    std::size_t size() const { return atlases_.size(); }
    // Forgets every atlas; labels that hold one keep it alive.
    void purge() { atlases_.clear(); }

private:
    std::map<std::pair<std::string, float>, RefPtr<FontAtlas>> atlases_;
};

}  // namespace qm
