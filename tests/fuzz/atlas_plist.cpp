// A texture atlas plist as the game loads it: the input is the plist, read into the sprite-frame
// cache over a 64 x 64 texture, and a sprite is made from every frame it lists.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/draw/PropertyList.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteFrameCache.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

namespace {

constexpr const char* kPlist = "img/atlas.plist";
constexpr const char* kTexture = "img/atlas.png";
constexpr int kTextureSide = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment({}, {{kTexture, kTextureSide, kTextureSide}});
    environment.write(kPlist, data, size);
    const qm::fuzz::FuzzGameSession session;
    if (!qm::SpriteFrameCache::shared().addSpriteFramesWithFile(kPlist, kTexture)) {
        return 0;
    }
    const auto root = qm::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const qm::PropertyList* frames = root ? root->find("frames") : nullptr;
    if (frames != nullptr) {
        for (const auto& [name, frame] : frames->asDict()) {
            qm::Sprite::createWithSpriteFrameName(name);
        }
    }
    return 0;
}
