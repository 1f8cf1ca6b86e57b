#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace qm {

// Mix (cross-fade) durations between the animations of one skeleton: a pair's own duration, else
// the default (0: switch at once).
class AnimationStateData : public Ref {
public:
    // None for null data.
    static RefPtr<AnimationStateData> create(SkeletonData* data);

    SkeletonData* getSkeletonData() const { return data_.get(); }
    void setDefaultMix(float seconds) { defaultMix_ = seconds > 0.0f ? seconds : 0.0f; }
    float getDefaultMix() const { return defaultMix_; }
    // False (nothing set) when either name is not an animation of the skeleton.
    bool setMix(const std::string& from, const std::string& to, float seconds);
    float getMix(const std::string& from, const std::string& to) const;

private:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    explicit AnimationStateData(SkeletonData* data) : data_(data) {}

    RefPtr<SkeletonData> data_;
    float defaultMix_ = 0.0f;
    std::map<std::pair<std::string, std::string>, float> mixes_;
};

}  // namespace qm
