/*
 * Decodes images on demand and shares the textures through two maps, one by the path or key in use
 * and one by the file's canonical path. addImage() tries them in that order, decodes only when
 * both miss, and then records the texture. Both maps own references, so a removal must clear both
 * before the cache lets go of a texture.
 */
#include "engine/draw/TextureCache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/draw/Image.h"
#include "engine/storage/FileUtils.h"

namespace qm {

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    if (path.empty()) {
        return nullptr;
    }
    if (const auto it = textures_.find(path); it != textures_.end()) {
        return it->second.get();
    }
    // Names linked to one file (sheets on a shared atlas page) share its texture.
    std::error_code ec;
    const std::string file = std::filesystem::canonical(path, ec).string();
    // When canonical() fails it returns an empty path, so `ec` guards both this lookup and the
    // store below; otherwise unrelated files would meet under one empty key.
    if (const auto it = files_.find(file); !ec && it != files_.end()) {
        // Remembers this name too, so the next request for it ends at the first lookup.
        textures_[path] = it->second;
        return it->second.get();
    }
    Image image;
    if (!image.initWithImageFile(path)) {
        // A missing file stays silent; other failures are logged.
        if (image.getError() != "missing") {
            log("TextureCache: cannot decode %s: %s", path.c_str(), image.getError().c_str());
        }
        return nullptr;
    }
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
    if (!texture) {
        log("TextureCache: cannot decode %s: empty picture", path.c_str());
        return nullptr;
    }
    // The path of the name that loaded it first; later names for the same file do not change it.
    texture->setPath(path);
    textures_[path] = texture;
    if (!ec) {
        files_[file] = texture;
    }
    return texture.get();
}

Texture2D* TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture == nullptr || key.empty()) {
        return nullptr;
    }
    // The key is stored as given, without resolving it to a path, and files_ is not touched.
    textures_[key] = RefPtr<Texture2D>(texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The exact key goes first, so textures added under made-up keys are found without a file
    // lookup.
    if (const auto it = textures_.find(key); it != textures_.end()) {
        return it->second.get();
    }
    const std::string path = FileUtils::shared().fullPathForFilename(key);
    if (const auto it = textures_.find(path); !path.empty() && it != textures_.end()) {
        return it->second.get();
    }
    return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(textures_, [texture](const auto& entry) { return entry.second.get() == texture; });
    std::erase_if(files_, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        it = textures_.find(FileUtils::shared().fullPathForFilename(key));
    }
    if (it == textures_.end()) {
        return;
    }
    // Holds the texture past the erase, which ends the iterator and may drop another reference, so
    // the comparisons below still have a live object.
    const RefPtr<Texture2D> texture = it->second;
    textures_.erase(it);
    // The file's entry goes with the last name that held the texture.
    if (std::none_of(textures_.begin(), textures_.end(),
                     [&texture](const auto& entry) { return entry.second.get() == texture.get(); })) {
        std::erase_if(files_, [&texture](const auto& entry) { return entry.second.get() == texture.get(); });
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    files_.clear();
}

}  // namespace qm
