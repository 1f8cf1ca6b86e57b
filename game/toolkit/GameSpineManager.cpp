#include "game/toolkit/GameSpineManager.h"

#include <algorithm>

#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "game/toolkit/GameImageMgr.h"

namespace {

std::unique_ptr<GameSpineManager>& instance() {
    static std::unique_ptr<GameSpineManager> shared;
    return shared;
}

}  // namespace

GameSpineManager* GameSpineManager::getShareGameSpineManager() {
    if (!instance()) {
        instance() = std::make_unique<GameSpineManager>();
    }
    return instance().get();
}

void GameSpineManager::destroyShareGameSpineManager() {
    instance().reset();
}

qm::RefPtr<qm::SkeletonAnimation> GameSpineManager::fnCreateSpine(const std::string& json,
                                                                  const std::string& atlas, float scale,
                                                                  bool ownsData) {
    if (json.empty() || atlas.empty()) {
        return nullptr;
    }
    const std::string jsonPath = GameImageMgr::fnImagePath(json);
    const std::string atlasPath = GameImageMgr::fnImagePath(atlas);
    if (jsonPath.empty() || atlasPath.empty()) {
        return nullptr;
    }
    tagSPINEDATA* entry = findOrLoad(atlasPath, jsonPath, scale);
    if (entry == nullptr || !entry->skeletonData) {
        return nullptr;
    }
    // The node holds its own reference to the data, so the cache entry stays valid whatever
    // ownsData says; the flag only records that the node is meant to be the data's one user.
    qm::RefPtr<qm::AnimationStateData> stateData = qm::AnimationStateData::create(entry->skeletonData.get());
    qm::RefPtr<qm::SkeletonAnimation> spine =
        qm::SkeletonAnimation::createWithData(entry->skeletonData.get(), ownsData);
    if (!spine) {
        return nullptr;
    }
    spine->setAnimationStateData(stateData.get());
    return spine;
}

tagSPINEDATA* GameSpineManager::findOrLoad(const std::string& atlasPath, const std::string& jsonPath,
                                           float scale) {
    // An entry whose read failed is found like any other: a broken pair is read once, not again for
    // every pet that asks for it.
    const auto found = std::find_if(spineData_.begin(), spineData_.end(), [&](const auto& entry) {
        return entry->fnFileCheck(atlasPath, jsonPath);
    });
    if (found != spineData_.end()) {
        return found->get();
    }

    auto entry = std::make_unique<tagSPINEDATA>();
    entry->atlasPath = atlasPath;
    entry->jsonPath = jsonPath;
    entry->atlas = qm::SkeletonAtlas::createFromFile(atlasPath);
    entry->attachmentLoader = qm::AtlasAttachmentLoader::create(entry->atlas.get());
    if (entry->attachmentLoader) {
        qm::SkeletonJson reader(entry->attachmentLoader.get());
        reader.setScale(scale);
        entry->skeletonData = reader.readSkeletonDataFile(jsonPath);
    }
    spineData_.push_back(std::move(entry));
    return spineData_.back().get();
}

qm::Rect GameSpineManager::fnSpineSize(qm::SkeletonAnimation* spine) {
    return spine != nullptr ? spine->getBoundingBox() : qm::Rect();
}
