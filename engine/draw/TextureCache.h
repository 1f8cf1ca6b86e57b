#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/draw/Texture2D.h"

namespace qm {

// The shared textures, keyed by full path. Paths that lead to the same file (through links) share
// one texture. A texture stays in the cache until it is removed.
class TextureCache {
public:
    static TextureCache& shared();

    // The texture of a PNG, asset-relative or absolute, loaded on first use. None for a missing file
    // (silently) or one that cannot be decoded (with the log line
    // "TextureCache: cannot decode <full path>: <reason>"); failures are not remembered.
    Texture2D* addImage(const std::string& name);
    // Adds a texture made elsewhere under `key`, replacing what was there; returns it.
    Texture2D* addTexture(Texture2D* texture, const std::string& key);
    // The cached texture for a key (as given to addTexture, or a name resolved to its full path),
    // without loading; none when absent.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    // The same textures by the file's canonical path, links resolved.
    std::unordered_map<std::string, RefPtr<Texture2D>> files_;
};

}  // namespace qm
