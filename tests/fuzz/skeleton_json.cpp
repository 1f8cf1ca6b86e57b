// A skeleton file as the game plays it: the input is the JSON, read over a fixed atlas with the
// regions "body" and "head"; a node made from what was read plays each of its animations for a
// second, and its bounds and bones are asked for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

namespace {

constexpr const char* kAtlas =
    "page skeleton.png 64 32\n"
    "region body 0 0 32 16\n"
    "region head 32 0 16 16\n";
constexpr int kFrames = 10;
constexpr float kFrameTime = 0.1f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment({}, {{"skeleton.png", 64, 32}});
    const qm::fuzz::FuzzGameSession session;
    const qm::RefPtr<qm::SkeletonAtlas> atlas =
        qm::SkeletonAtlas::createFromText(kAtlas, environment.path(""), "fuzz.atlas");
    const qm::RefPtr<qm::AtlasAttachmentLoader> loader = qm::AtlasAttachmentLoader::create(atlas.get());
    qm::SkeletonJson reader(loader.get());
    const qm::RefPtr<qm::SkeletonData> skeleton =
        reader.readSkeletonData(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!skeleton) {
        return 0;
    }
    const qm::RefPtr<qm::SkeletonAnimation> node = qm::SkeletonAnimation::createWithData(skeleton.get());
    node->setAnimationStateData(qm::AnimationStateData::create(skeleton.get()).get());
    for (const qm::SkeletonClip& clip : skeleton->animations) {
        node->setAnimation(0, clip.name, true);
        for (int frame = 0; frame < kFrames; ++frame) {
            node->update(kFrameTime);
        }
        node->getBoundingBox();
    }
    for (const qm::BoneData& bone : skeleton->bones) {
        node->getBoneWorldTransform(bone.name);
    }
    return 0;
}
