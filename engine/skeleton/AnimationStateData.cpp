/*
 * Stores cross-fade times by ordered pair of animation names; AnimationState asks getMix for one
 * whenever an entry takes over from another.
 */
#include "engine/skeleton/AnimationStateData.h"

#include "engine/base/Log.h"

namespace qm {

RefPtr<AnimationStateData> AnimationStateData::create(SkeletonData* data) {
    if (data == nullptr) {
        return nullptr;
    }
    return make<AnimationStateData>(data);
}

bool AnimationStateData::setMix(const std::string& from, const std::string& to, float seconds) {
    if (data_->findAnimation(from) == nullptr || data_->findAnimation(to) == nullptr) {
        log("### AnimationStateData: no animation %s or %s in %s ###", from.c_str(), to.c_str(),
            data_->sourceName.c_str());
        return false;
    }
    // Setting a pair again overwrites it, and a stored 0 still beats the default, so one pair can
    // switch at once.
    mixes_[{from, to}] = seconds > 0.0f ? seconds : 0.0f;
    return true;
}

float AnimationStateData::getMix(const std::string& from, const std::string& to) const {
    const auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

}  // namespace qm
