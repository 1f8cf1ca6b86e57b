/*
 * Fills in textures for the atlas pages that lack one when a loader is created, then answers
 * region lookups from that atlas.
 */
#include "engine/skeleton/AtlasAttachmentLoader.h"

#include "engine/base/Log.h"
#include "engine/draw/TextureCache.h"

namespace qm {

RefPtr<AtlasAttachmentLoader> AtlasAttachmentLoader::create(SkeletonAtlas* atlas) {
    if (atlas == nullptr) {
        return nullptr;
    }
    const auto& pages = atlas->getPages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].texture) {
            continue;
        }
        Texture2D* texture = TextureCache::shared().addImage(pages[i].path);
        if (texture == nullptr) {
            log("### AtlasAttachmentLoader %s: no texture for page %s ###", atlas->getSourceName().c_str(),
                pages[i].path.c_str());
        }
        // A null texture is passed on too and the loop continues, so a failed page does not stop
        // create from returning a loader.
        atlas->setPageTexture(static_cast<int>(i), texture);
    }
    return make<AtlasAttachmentLoader>(atlas);
}

const AtlasRegion* AtlasAttachmentLoader::findRegion(const std::string& name) const {
    return atlas_->findRegion(name);
}

}  // namespace qm
