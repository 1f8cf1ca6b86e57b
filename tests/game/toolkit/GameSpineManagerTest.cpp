/*
 * Checks the cache that GameSpineManager keeps of skeleton data, one entry for each pair of JSON
 * and atlas path, and the nodes it creates from that data. Every test writes its assets into a
 * temporary folder and asks the singleton for nodes, then looks at the entry list, at the log, or
 * at the node. Failed reads are cached as well, so a changed file has no effect until the
 * singleton is destroyed. The last tests cover the bounding box of a node and the path comparison
 * that finds an entry.
 */
#include "game/toolkit/GameSpineManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "game/core/GameTeardown.h"
#include "tests/support/TempFolder.h"

namespace {

// One slot of 40 x 20 centred on the root bone: the setup pose spans (-20, -10) to (20, 10).
constexpr const char* kAtlas =
    "page pet.png 64 64\n"
    "region pet_body 0 0 40 20\n";
// The slot's region must carry the same name as the atlas region above. The "action" animation has
// no timelines, so it can be started but moves nothing.
constexpr const char* kSkeleton = R"({
  "format": "quillmarsh-skeleton", "version": 1, "size": [40, 20],
  "bones": [{"name": "root", "parent": null}],
  "slots": [{"name": "body", "bone": "root", "region": "pet_body", "size": [40, 20]}],
  "animations": [{"name": "action", "duration": 1.0, "timelines": []}]
})";

class GameSpineManagerTest : public ::testing::Test {
protected:
    // State is cleared here as well as in TearDown, so an earlier test in the same program cannot
    // leave entries behind. The asset root is set after the engine reset, which would otherwise
    // come after it and could undo it.
    void SetUp() override {
        destroyGameSingletons();
        qm::resetEngine();
        qm::FileUtils::shared().setAssetRoot(folder_.path());
        write("img/pet/pet_01.atlas", kAtlas);
        // This atlas has the same content as the first, so a separate entry for it can only come
        // from its different path.
        write("img/pet/pet_01_b.atlas", kAtlas);
        write("img/pet/pet_01.json", kSkeleton);
    }
    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }

    // Creates the folders on the way and replaces a file that is already there, which lets a test
    // mend a broken asset halfway through.
    void write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(folder_.path()) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // The singleton is fetched on every call and never kept, because several tests destroy it
    // midway and a stored reference would then point at a dead object.
    static GameSpineManager& spines() { return *GameSpineManager::getShareGameSpineManager(); }
    static std::size_t entries() { return spines().getSpineDataList().size(); }

    qm::test::TempFolder folder_;
};

TEST_F(GameSpineManagerTest, RequestsForOnePairShareOneEntryAndADifferentAtlasMakesAnother) {
    // The last argument says whether the node owns its skeleton data. With false the data stays
    // with the cache entry, and both nodes point to it.
    auto first = spines().fnCreateSpine("pet/pet_01.json", "pet/pet_01.atlas", 1.0f, false);
    auto second = spines().fnCreateSpine("pet/pet_01.json", "pet/pet_01.atlas", 1.0f, false);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    ASSERT_EQ(entries(), 1u);
    const tagSPINEDATA& entry = *spines().getSpineDataList()[0];
    // Requests name files without the image folder; the entry holds the full path with "img/" in
    // front, and that is the form compared later.
    EXPECT_EQ(entry.atlasPath, "img/pet/pet_01.atlas");
    EXPECT_EQ(entry.jsonPath, "img/pet/pet_01.json");
    EXPECT_TRUE(entry.atlas);
    EXPECT_TRUE(entry.attachmentLoader);
    // Nodes share the cached data but each mixes its animations with state data of its own.
    EXPECT_EQ(first->getSkeletonData(), entry.skeletonData.get());
    EXPECT_EQ(second->getSkeletonData(), entry.skeletonData.get());
    ASSERT_NE(first->getAnimationStateData(), nullptr);
    EXPECT_NE(first->getAnimationStateData(), second->getAnimationStateData());
    EXPECT_FALSE(first->ownsSkeletonData());
    EXPECT_NE(first->setAnimation(0, "action", true), nullptr);

    auto other = spines().fnCreateSpine("pet/pet_01.json", "pet/pet_01_b.atlas", 1.0f, false);
    ASSERT_TRUE(other);
    ASSERT_EQ(entries(), 2u);
    EXPECT_EQ(spines().getSpineDataList()[1]->atlasPath, "img/pet/pet_01_b.atlas");
    EXPECT_NE(other->getSkeletonData(), first->getSkeletonData());
}

// An empty name is turned away before the cache is touched, unlike a failed read, which does leave
// an entry.
TEST_F(GameSpineManagerTest, EmptyNamesGiveNoneAndCacheNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "pet/pet_01.atlas"}, {"pet/pet_01.json", ""}, {"", ""}};
    for (const auto& [json, atlas] : cases) {
        EXPECT_FALSE(spines().fnCreateSpine(json, atlas, 1.0f, false)) << json << " / " << atlas;
    }
    EXPECT_EQ(entries(), 0u);
}

// Log lines that name the file: one for each read of a broken pair.
std::size_t linesNaming(const std::string& name) {
    std::size_t count = 0;
    for (const std::string& line : qm::Log::history()) {
        count += line.find(name) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST_F(GameSpineManagerTest, AFailedReadIsRememberedAndNotReadAgainForEveryRequest) {
    struct Case {
        const char* json;
        const char* atlas;
        const char* loggedName;
    };
    write("img/pet/broken.json", "{ not json");
    // Three ways to fail: JSON that does not parse, an atlas that is not there, and a JSON file
    // that is not there. The log is expected to name the file at fault, not its partner.
    const Case cases[] = {
        {"pet/broken.json", "pet/pet_01.atlas", "img/pet/broken.json"},
        {"pet/pet_01.json", "pet/missing.atlas", "img/pet/missing.atlas"},
        {"pet/missing.json", "pet/pet_01.atlas", "img/pet/missing.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loggedName);
        // Starting over in each round keeps the failed entries of earlier cases out of the count,
        // which must be exactly 1.
        GameSpineManager::destroyShareGameSpineManager();
        qm::Log::clearHistory();
        EXPECT_FALSE(spines().fnCreateSpine(c.json, c.atlas, 1.0f, false));
        ASSERT_EQ(linesNaming(c.loggedName), 1u);
        ASSERT_EQ(entries(), 1u);
        // The entry exists but has no skeleton data. This is how a failure is remembered: later
        // requests find the entry and give up without opening a file.
        EXPECT_FALSE(spines().getSpineDataList()[0]->skeletonData);
        // Every pet of the board asks again: nothing is read and nothing is logged any more.
        for (int pet = 0; pet < 5; ++pet) {
            EXPECT_FALSE(spines().fnCreateSpine(c.json, c.atlas, 1.0f, false));
        }
        EXPECT_EQ(linesNaming(c.loggedName), 1u);
        EXPECT_EQ(entries(), 1u);
    }
}

TEST_F(GameSpineManagerTest, AFailedPairStaysFailedUntilTheCacheStartsOverAndGoodPairsAreUnaffected) {
    // The broken pair shares its atlas with the good one, so the request that follows also shows
    // that a failure belongs to the pair and not to a single file.
    write("img/pet/pet_02.json", "{ not json");
    EXPECT_FALSE(spines().fnCreateSpine("pet/pet_02.json", "pet/pet_01.atlas", 1.0f, false));
    ASSERT_TRUE(spines().fnCreateSpine("pet/pet_01.json", "pet/pet_01.atlas", 1.0f, false));
    ASSERT_EQ(entries(), 2u);

    // Mended on disk, the pair is still the failure the cache remembers...
    write("img/pet/pet_02.json", kSkeleton);
    EXPECT_FALSE(spines().fnCreateSpine("pet/pet_02.json", "pet/pet_01.atlas", 1.0f, false));
    // The entry was found again and not replaced, so there are still two: one failed, one good.
    EXPECT_EQ(entries(), 2u);
    // ...until the cache starts over, as a new game does.
    GameSpineManager::destroyShareGameSpineManager();
    EXPECT_TRUE(spines().fnCreateSpine("pet/pet_02.json", "pet/pet_01.atlas", 1.0f, false));
}

TEST_F(GameSpineManagerTest, ANodeOwningTheDataLeavesTheCachedDataUsable) {
    {
        // The block ends the owning node before the checks below. If its data were the cached
        // object itself, destroying the node would take the cached data with it.
        auto owner = spines().fnCreateSpine("pet/pet_01.json", "pet/pet_01.atlas", 1.0f, true);
        ASSERT_TRUE(owner);
        EXPECT_TRUE(owner->ownsSkeletonData());
    }
    ASSERT_TRUE(spines().getSpineDataList()[0]->skeletonData);
    auto later = spines().fnCreateSpine("pet/pet_01.json", "pet/pet_01.atlas", 1.0f, false);
    ASSERT_TRUE(later);
    // Reading the slots goes into the skeleton data itself, so it would expose an entry that
    // outlived its contents. The count of 1 is the single "body" slot.
    EXPECT_EQ(later->getSkeletonData()->slots.size(), 1u);
}

TEST_F(GameSpineManagerTest, SpineSizeIsTheBoundingBoxInTheParentsSpace) {
    // No node gives an empty rectangle, so a caller need not test for null first.
    EXPECT_EQ(GameSpineManager::fnSpineSize(nullptr), qm::Rect());

    struct Case {
        float scale;
        qm::Vec2 position;
        qm::Rect expected;
    };
    // The box is scaled about the root and then moved by the node's position: at (100, 50) the
    // corner (-20, -10) lands on (80, 40), and at scale 2 the width 40 becomes 80.
    const Case cases[] = {
        {1.0f, {0, 0}, {-20, -10, 40, 20}},
        {1.0f, {100, 50}, {80, 40, 40, 20}},
        {2.0f, {0, 0}, {-40, -20, 80, 40}},
    };
    for (const Case& c : cases) {
        // Entries are matched by their two paths and not by scale, so a fresh cache keeps an entry
        // made for one scale from serving the next case.
        GameSpineManager::destroyShareGameSpineManager();
        auto spine = spines().fnCreateSpine("pet/pet_01.json", "pet/pet_01.atlas", c.scale, false);
        ASSERT_TRUE(spine);
        spine->setPosition(c.position);
        const qm::Rect box = GameSpineManager::fnSpineSize(spine.get());
        EXPECT_FLOAT_EQ(box.origin.x, c.expected.origin.x) << c.scale;
        EXPECT_FLOAT_EQ(box.origin.y, c.expected.origin.y) << c.scale;
        EXPECT_FLOAT_EQ(box.size.width, c.expected.size.width) << c.scale;
        EXPECT_FLOAT_EQ(box.size.height, c.expected.size.height) << c.scale;
    }
}

TEST(tagSPINEDATATest, FileCheckWantsBothPathsNonEmptyAndExactlyEqual) {
    tagSPINEDATA entry;
    entry.atlasPath = "img/a.atlas";
    entry.jsonPath = "img/a.json";
    struct Case {
        const char* atlas;
        const char* json;
        bool expected;
    };
    // The comparison is by exact text: a trailing space or a capital letter makes a different
    // file, and one matching path is not enough.
    const Case cases[] = {
        {"img/a.atlas", "img/a.json", true},  {"img/a.atlas", "img/b.json", false},
        {"img/b.atlas", "img/a.json", false}, {"img/a.atlas ", "img/a.json", false},
        {"IMG/a.atlas", "img/a.json", false}, {"", "img/a.json", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry.fnFileCheck(c.atlas, c.json), c.expected) << c.atlas << " | " << c.json;
    }
    // Both paths are equal here, since all four are empty, yet the answer is false; an entry that
    // was never filled in must not match a request without names.
    tagSPINEDATA blank;
    EXPECT_FALSE(blank.fnFileCheck("", ""));
}

}  // namespace
