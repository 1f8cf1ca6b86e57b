// A skeleton's text atlas: the input is the atlas. Every region it keeps must be found by its name
// and must lie inside its page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/SkeletonAtlas.h"
#include "tests/fuzz/FuzzRequire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qm::RefPtr<qm::SkeletonAtlas> atlas = qm::SkeletonAtlas::createFromText(text, "", "fuzz.atlas");
    if (!atlas) {
        return 0;
    }
    for (const qm::AtlasRegion& region : atlas->getRegions()) {
        const qm::AtlasPage* page = atlas->getPage(region.page);
        qm::fuzz::require(page != nullptr);
        qm::fuzz::require(atlas->findRegion(region.name) == &region);
        qm::fuzz::require(region.x >= 0 && region.y >= 0 && region.width > 0 && region.height > 0);
        qm::fuzz::require(static_cast<std::int64_t>(region.x) + region.width <= page->width);
        qm::fuzz::require(static_cast<std::int64_t>(region.y) + region.height <= page->height);
        qm::fuzz::require(region.u >= 0.0f && region.u2 <= 1.0f && region.v >= 0.0f && region.v2 <= 1.0f);
    }
    return 0;
}
