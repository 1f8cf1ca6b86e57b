#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace qm {

// Binds the slots of a skeleton being read to the regions of an atlas, and the atlas's pages to
// the engine's textures (through the shared texture cache; a page whose picture is missing or
// cannot be decoded stays without a texture, with a log line). The skeleton data read through it
// keeps the atlas alive.
class AtlasAttachmentLoader : public Ref {
public:
    // None for a null atlas.
    static RefPtr<AtlasAttachmentLoader> create(SkeletonAtlas* atlas);

    SkeletonAtlas* getAtlas() const { return atlas_.get(); }
    // Null for a region the atlas does not have.
    const AtlasRegion* findRegion(const std::string& name) const;

private:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    explicit AtlasAttachmentLoader(SkeletonAtlas* atlas) : atlas_(atlas) {}

    RefPtr<SkeletonAtlas> atlas_;
};

}  // namespace qm
