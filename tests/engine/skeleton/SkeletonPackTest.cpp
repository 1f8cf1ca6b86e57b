// The skeletons of the generated asset pack load with the runtime and have what the game plays.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"

namespace qm::test {
namespace {

const std::string kImg = std::string(QM_ASSET_DIR) + "/img/";

// A file that cannot be opened reads as an empty string, so callers notice it only by the missing
// content.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The "pet_filename" column of the pet table, in file order.
std::vector<std::string> petFiles() {
    std::istringstream table(readFile(std::string(QM_ASSET_DIR) + "/data/petdata.csv"));
    std::vector<std::string> files;
    std::string line;
    // Stays -1 until a line with the column's name is found. That header line sets the index and
    // adds no file; if no line has the name, the result is empty.
    int column = -1;
    while (std::getline(table, line)) {
        // The file is read as bytes, so CRLF endings leave a '\r' that would otherwise stick to
        // the last cell of the row.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> cells;
        std::istringstream row(line);
        // A plain split at commas, without quoting. An empty cell at the end of a line is dropped:
        // "a,b," gives two cells.
        for (std::string cell; std::getline(row, cell, ',');) {
            cells.push_back(cell);
        }
        if (column < 0) {
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (cells[i] == "pet_filename") {
                    column = static_cast<int>(i);
                }
            }
        } else if (static_cast<std::size_t>(column) < cells.size()) {
            // Rows too short to reach the column are skipped, so the list can have fewer entries
            // than the table has rows.
            files.push_back(cells[static_cast<std::size_t>(column)]);
        }
    }
    return files;
}

// Reads "<name>.json" with "<name>.atlas" from the pack and checks its pages decode at their size.
RefPtr<SkeletonData> load(const std::string& name) {
    const RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::createFromFile(kImg + name + ".atlas");
    if (!atlas) {
        ADD_FAILURE() << name << ".atlas";
        return nullptr;
    }
    for (const AtlasPage& page : atlas->getPages()) {
        int w = 0, h = 0, channels = 0;
        // stbi_info takes the size from the image header without decoding the pixels; regionPixels
        // does the full decoding.
        EXPECT_EQ(stbi_info(page.path.c_str(), &w, &h, &channels), 1) << page.path;
        EXPECT_EQ(w, page.width) << page.path;
        EXPECT_EQ(h, page.height) << page.path;
    }
    // The temporary loader lives until the end of this whole statement, so the raw pointer passed
    // to SkeletonJson stays valid while the file is read.
    RefPtr<SkeletonData> data = SkeletonJson(AtlasAttachmentLoader::create(atlas.get()).get())
                                    .readSkeletonDataFile(kImg + name + ".json");
    EXPECT_TRUE(data) << name << ".json";
    return data;
}

// The RGBA bytes of every region of the atlas, cut from its decoded pages, in order; "" when a page
// does not decode.
std::string regionPixels(const SkeletonAtlas& atlas) {
    std::string out;
    for (const AtlasRegion& region : atlas.getRegions()) {
        int w = 0, h = 0, channels = 0;
        // Asking for 4 channels makes each pixel four bytes whatever the page's own format, which
        // the offsets below rely on. The page is decoded again for each region on it.
        stbi_uc* pixels = stbi_load(atlas.getPages()[static_cast<std::size_t>(region.page)].path.c_str(), &w,
                                    &h, &channels, 4);
        if (pixels == nullptr) {
            return "";
        }
        for (int y = region.y; y < region.y + region.height && y < h; ++y) {
            // Byte offset of the region's left edge in line y. On a page 64 wide, a region at x =
            // 32 has its line y = 1 at (1 * 64 + 32) * 4 = 384.
            const auto row = static_cast<std::size_t>(y * w + region.x) * 4;
            out.append(reinterpret_cast<const char*>(pixels) + row,
                       static_cast<std::size_t>(region.width) * 4);
        }
        stbi_image_free(pixels);
    }
    return out;
}

TEST(SkeletonPackTest, EveryPetLoadsWithItsLoopAndSitsOnATile) {
    const std::vector<std::string> pets = petFiles();
    // Without a lower bound, a table that is missing or has lost its column would give no names
    // and the loop would pass without checking a pet.
    ASSERT_GE(pets.size(), 32u);
    std::string previousBody;
    for (const std::string& file : pets) {
        const std::string name = "game/merge/pet/" + file;
        const RefPtr<SkeletonData> data = load(name);
        ASSERT_TRUE(data) << name;
        const SkeletonClip* action = data->findAnimation("action");
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FLOAT_EQ(action->getDuration(), 1.0f) << name;
        // Standing on its origin, no wider than a board tile (128 units).
        const Rect box = Skeleton(data.get()).getBounds();
        // The bounds are those of a newly made skeleton with no animation applied. The feet may be
        // up to one unit off the origin, and so may the middle.
        EXPECT_NEAR(box.minY(), 0.0f, 1.0f) << name;
        EXPECT_NEAR(box.midX(), 0.0f, 1.0f) << name;
        EXPECT_LE(box.size.width, 128.0f) << name;
        EXPECT_GE(box.size.height, 60.0f) << name;
        // Each pet looks different from the one before it (pets may share a page).
        const std::string body = regionPixels(*data->atlas);
        // Checked by itself because two pages that fail to decode both give "", and because the
        // first pet is compared with an empty previousBody.
        EXPECT_FALSE(body.empty()) << name;
        // Only neighbours in the table are compared, so equal pets further apart are not noticed.
        EXPECT_NE(body, previousBody) << name;
        previousBody = body;
    }
    // The gift box is loaded by its own name and needs "action_open" with a length above zero,
    // whatever the table lists.
    const RefPtr<SkeletonData> box = load("game/merge/pet/pet_giftbox");
    ASSERT_TRUE(box);
    ASSERT_NE(box->findAnimation("action_open"), nullptr);
    EXPECT_GT(box->findAnimation("action_open")->getDuration(), 0.0f);
}

TEST(SkeletonPackTest, OtherSkeletonsHaveTheAnimationsTheGamePlays) {
    struct Case {
        const char* name;
        const char* animation;
    };
    const Case cases[] = {
        {"game/merge/merge_effect", "merge_effect"},
        {"tutorial/no_01_tuto", "animation"},
        {"popup/level_up_pet", "action"},
    };
    for (const Case& c : cases) {
        const RefPtr<SkeletonData> data = load(c.name);
        ASSERT_TRUE(data) << c.name;
        EXPECT_NE(data->findAnimation(c.animation), nullptr) << c.name;
        // A width above 50 shows that the skeleton has something to draw, which finding the
        // animation alone would not.
        EXPECT_GT(Skeleton(data.get()).getBounds().size.width, 50.0f) << c.name;
    }
}

}  // namespace
}  // namespace qm::test
