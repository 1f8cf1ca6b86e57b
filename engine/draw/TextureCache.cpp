#include "engine/draw/TextureCache.h"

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
    Image image;
    if (!image.initWithImageFile(path)) {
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
    texture->setPath(path);
    textures_[path] = texture;
    return texture.get();
}

Texture2D* TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture == nullptr || key.empty()) {
        return nullptr;
    }
    textures_[key] = RefPtr<Texture2D>(texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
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
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures_.erase(key) == 0) {
        const std::string path = FileUtils::shared().fullPathForFilename(key);
        if (!path.empty()) {
            textures_.erase(path);
        }
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace qm
