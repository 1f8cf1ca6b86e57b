#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/toolkit/tagSPINEDATA.h"

// Makes skeletal animation nodes and keeps every skeleton it has read, so that one pair of files is
// read from disk once and all nodes made from it share the skeleton data. The cache only grows, and
// it remembers failed reads too: a pair that could not be read is not read again.
class GameSpineManager {
public:
    static GameSpineManager* getShareGameSpineManager();
    // The game keeps the cache for the life of the process; tests start over with this.
    static void destroyShareGameSpineManager();

    GameSpineManager() = default;
    GameSpineManager(const GameSpineManager&) = delete;
    GameSpineManager& operator=(const GameSpineManager&) = delete;
    virtual ~GameSpineManager() = default;

    // json and atlas are names under "img/". None when either name is empty or too long for an
    // image path, or when the skeleton cannot be read (then or at an earlier request for the same
    // pair, whose entry without data stays in the cache). Each node gets its own animation state
    // data over the shared skeleton data.
    qm::RefPtr<qm::SkeletonAnimation> fnCreateSpine(const std::string& json, const std::string& atlas,
                                                    float scale, bool ownsData);
    // The node's bounding box in its parent's space; the zero rectangle for none.
    static qm::Rect fnSpineSize(qm::SkeletonAnimation* spine);

    // The cache entries in the order they were made.
    const std::vector<std::unique_ptr<tagSPINEDATA>>& getSpineDataList() const { return spineData_; }

private:
    tagSPINEDATA* findOrLoad(const std::string& atlasPath, const std::string& jsonPath, float scale);

    std::vector<std::unique_ptr<tagSPINEDATA>> spineData_;
};
