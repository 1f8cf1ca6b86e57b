#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"

// One entry of the skeleton cache: the atlas, the loader that binds it, the skeleton data read
// through it (none when the read failed) and the two paths the entry was made from. The entry holds
// a reference to each runtime object and lets go of them when it is destroyed.
struct tagSPINEDATA {
    qm::RefPtr<qm::SkeletonAtlas> atlas;
    qm::RefPtr<qm::AtlasAttachmentLoader> attachmentLoader;
    qm::RefPtr<qm::SkeletonData> skeletonData;
    std::string atlasPath;
    std::string jsonPath;

    // True when both paths are non-empty and equal, byte for byte, to the entry's paths.
    bool fnFileCheck(const std::string& atlasFile, const std::string& jsonFile) const;
};
