/*
 * Checks the loading side of skeletons: atlas text into pages and regions, JSON into bones, slots
 * and animations, and the setup pose built from them. Good input comes from the fixture's files or
 * short inline texts, and bad input from tables of cases. A reader refuses bad input by returning
 * no data and logging a line with the file's name, while a region that does not fit its page costs
 * only that region. The log is shared, so tests clear it before looking for a line from a
 * particular load.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/engine/skeleton/SkeletonFixture.h"

namespace qm::test {
namespace {

constexpr float kEps = 1e-4f;

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
}

using SkeletonDataTest = SkeletonFixture;

TEST_F(SkeletonDataTest, AtlasListsPagesAndRegionsWithTextureCoordinates) {
    ASSERT_EQ(atlas->getPages().size(), 1u);
    EXPECT_EQ(atlas->getPages()[0].path, folder.path() + "/fixture.png");
    EXPECT_EQ(atlas->getPages()[0].width, 64);
    const AtlasRegion* head = atlas->findRegion("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->x, 32);
    // Coordinates are pixels divided by the page size: 32 / 64 is 0.5, (32 + 16) / 64 is 0.75, and
    // down the page 16 / 32 is 0.5.
    EXPECT_FLOAT_EQ(head->u, 0.5f);
    EXPECT_FLOAT_EQ(head->u2, 0.75f);
    EXPECT_FLOAT_EQ(head->v2, 0.5f);
    EXPECT_EQ(atlas->findRegion("tail"), nullptr);
}

TEST_F(SkeletonDataTest, MalformedAtlasesGiveNoneAndOversizedRegionsAreSkipped) {
    struct Case {
        const char* text;
        bool loads;
    };
    // One bad line rejects the whole atlas. The last case must load: Windows line ends, a # note
    // and blank lines are all accepted.
    const Case cases[] = {
        {"region body 0 0 4 4\n", false},                    // before any page
        {"page a.png 64 x\n", false},                        // not a number
        {"page a.png 64 32\nregion body 0 0 4\n", false},    // too few fields
        {"page a.png 64 32\nsprite body 0 0 4 4\n", false},  // unknown entry
        {"page a.png 64 32\r\n# note\r\n\r\nregion b 0 0 4 4\r\n", true},
    };
    for (const Case& c : cases) {
        // The cases share one file name, so a line left by an earlier case would satisfy the check
        // for this one.
        Log::clearHistory();
        const RefPtr<SkeletonAtlas> parsed = SkeletonAtlas::createFromText(c.text, "", "case.atlas");
        EXPECT_EQ(static_cast<bool>(parsed), c.loads) << c.text;
        if (!c.loads) {
            EXPECT_TRUE(Log::contains("case.atlas")) << c.text;
        }
    }
    Log::clearHistory();
    // The region "big" would end at 8 + 16 = 24 on a page of 16, so it is left out and logged
    // while "ok" stays usable.
    const RefPtr<SkeletonAtlas> partial = SkeletonAtlas::createFromText(
        "page a.png 16 16\nregion big 8 8 16 16\nregion ok 0 0 8 8\n", "", "p.atlas");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->findRegion("big"), nullptr);
    EXPECT_NE(partial->findRegion("ok"), nullptr);
    EXPECT_TRUE(Log::contains("big"));
    EXPECT_FALSE(SkeletonAtlas::createFromFile(folder.path() + "/missing.atlas"));
}

TEST_F(SkeletonDataTest, RegionsMayEndAtThePageEdgeAndHugeOnesAreSkippedWithoutOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int pageWidth, pageHeight;
        int x, y, width, height;
        bool kept;
    };
    // A region fits when its start plus its size is at most the page size, so ending right on the
    // edge is kept: 60 + 4 = 64, and 1 + (kMax - 1) = kMax. With 2 + (kMax - 1) the sum exceeds
    // int by one. Signed overflow is undefined in C++, so the check must not rest on that sum
    // computed in int.
    const Case cases[] = {
        {64, 32, 0, 0, 64, 32, true},    // the whole page
        {64, 32, 60, 30, 4, 2, true},    // ends exactly at the corner
        {64, 32, 61, 0, 4, 2, false},    // one pixel too wide
        {64, 32, 0, 31, 4, 2, false},    // one pixel too high
        {64, 32, 1, 0, kMax, 2, false},  // x + width overflows
        {64, 32, kMax, 0, 1, 2, false},
        {64, 32, 0, 1, 4, kMax, false},  // y + height overflows
        {kMax, kMax, 1, 1, kMax - 1, kMax - 1, true},
        {kMax, kMax, 2, 0, kMax - 1, 1, false},  // wraps to a negative sum
        {kMax, kMax, 0, kMax, 1, 1, false},
    };
    for (const Case& c : cases) {
        const std::string text = "page a.png " + std::to_string(c.pageWidth) + " " +
                                 std::to_string(c.pageHeight) + "\nregion r " + std::to_string(c.x) + " " +
                                 std::to_string(c.y) + " " + std::to_string(c.width) + " " +
                                 std::to_string(c.height) + "\n";
        Log::clearHistory();
        const RefPtr<SkeletonAtlas> parsed = SkeletonAtlas::createFromText(text, "", "edge.atlas");
        // The atlas itself loads in every case, even when its only region is dropped.
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->findRegion("r") != nullptr, c.kept) << text;
        // Ties the message to the outcome both ways: a dropped region is logged, and a kept one is
        // not.
        EXPECT_EQ(Log::contains("does not fit"), !c.kept) << text;
    }
}

TEST_F(SkeletonDataTest, ARepeatedRegionKeepsTheFirst) {
    const RefPtr<SkeletonAtlas> parsed = SkeletonAtlas::createFromText(
        "page a.png 64 32\nregion r 0 0 4 4\nregion s 8 0 4 4\nregion r 16 0 8 8\n", "", "twice.atlas");
    ASSERT_TRUE(parsed);
    // Three region lines leave two regions, as the second "r" is dropped. Width 4 rather than 8
    // shows which one stayed, and "s" shows that reading goes on past the first.
    ASSERT_EQ(parsed->getRegions().size(), 2u);
    ASSERT_NE(parsed->findRegion("r"), nullptr);
    EXPECT_EQ(parsed->findRegion("r")->width, 4);
    EXPECT_EQ(parsed->findRegion("s")->x, 8);
    EXPECT_TRUE(Log::contains("listed twice"));
}

// A chain of bones, each the child of the one before; the slot and the timeline name the last.
std::string boneChain(int count, const std::string& extraBone = "") {
    std::string json = R"({"format": "quillmarsh-skeleton", "version": 1, "bones": [{"name": "b0"})";
    for (int i = 1; i < count; ++i) {
        json += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) + "\"}";
    }
    json += extraBone;
    const std::string last = "b" + std::to_string(count - 1);
    json += R"(], "slots": [{"name": "s", "bone": ")" + last + R"(", "region": "body"}],)";
    json += R"( "animations": [{"name": "a", "timelines": [{"bone": ")" + last +
            R"(", "property": "rotate", "keys": [[0, 1]]}]}]})";
    return json;
}

TEST_F(SkeletonDataTest, ThousandsOfBonesFindTheirParentsSlotsAndTimelines) {
    // At this length, finding each parent by scanning the list from the front would take about
    // 40000 * 40000 / 2 = 800 million comparisons.
    constexpr int kBones = 40000;
    SkeletonJson reader(loader.get());
    const RefPtr<SkeletonData> data = reader.readSkeletonData(boneChain(kBones), "chain.json");
    ASSERT_TRUE(data) << reader.getError();
    ASSERT_EQ(data->bones.size(), static_cast<std::size_t>(kBones));
    // A parent is stored as an index into the bone list, with -1 for a bone that has none.
    EXPECT_EQ(data->bones[0].parent, -1);
    EXPECT_EQ(data->bones[1].parent, 0);
    EXPECT_EQ(data->bones[kBones - 1].parent, kBones - 2);
    EXPECT_EQ(data->slots[0].bone, kBones - 1);
    EXPECT_EQ(data->animations[0].timelines[0].bone, kBones - 1);

    // The first bone named again at the very end is still seen as a repeat.
    EXPECT_FALSE(reader.readSkeletonData(boneChain(kBones, R"(, {"name": "b0"})"), "chain.json"));
    // The same reader is used again after a successful read, and its error now describes the
    // failed one.
    EXPECT_NE(reader.getError().find("twice"), std::string::npos) << reader.getError();
}

TEST_F(SkeletonDataTest, BonesChainTheirTransformsInTheSetupPose) {
    const RefPtr<SkeletonData> data = read();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bones.size(), 3u);
    EXPECT_EQ(data->bones[2].parent, 1);
    Skeleton skeleton(data.get());
    // The world transforms are ready straight from the constructor. The reference stays tied to
    // the skeleton's bone, so it shows the later update as well.
    const BonePose& head = skeleton.getBones()[2];
    // The body's 90-degree turn carries the head 20 units up from (10, 0).
    expectNear(head.world.apply({0, 0}), {10, 20});
    // The head's own x axis points up as well.
    expectNear(head.world.apply({1, 0}), {10, 21});
    skeleton.findBone("body")->rotation = 180;
    // Changing a local rotation does not move the children until this call. At 180 degrees the
    // head lies 20 to the left of the body: 10 - 20 = -10.
    skeleton.updateWorldTransform();
    expectNear(head.world.apply({0, 0}), {-10, 0});
}

TEST_F(SkeletonDataTest, ScaleOptionScalesLengthsOnly) {
    const RefPtr<SkeletonData> plain = read(1.0f);
    const RefPtr<SkeletonData> doubled = read(2.0f);
    ASSERT_TRUE(plain && doubled);
    // Offsets, slot sizes and translate keys are lengths and double. Rotations and scale factors
    // do not, so the rotate key stays at 90 and the scale key at 3.
    EXPECT_FLOAT_EQ(doubled->bones[1].x, 20.0f);
    EXPECT_FLOAT_EQ(doubled->bones[1].rotation, 90.0f);
    EXPECT_EQ(doubled->slots[0].size, Size(64, 32));
    EXPECT_EQ(doubled->size, Size(64, 88));
    const SkeletonClip* action = doubled->findAnimation("action");
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->timelines[0].keys[1].x, 20.0f);  // translate
    EXPECT_FLOAT_EQ(action->timelines[1].keys[1].x, 90.0f);  // rotate
    EXPECT_FLOAT_EQ(action->timelines[2].keys[1].y, 3.0f);   // scale
    Skeleton big(doubled.get());
    Skeleton small(plain.get());
    // An exact comparison holds here because doubling a float loses no precision.
    EXPECT_EQ(big.getBounds(), (Rect{small.getBounds().origin * 2, small.getBounds().size * 2}));
}

TEST_F(SkeletonDataTest, AnimationsKeepTheirDurations) {
    const RefPtr<SkeletonData> data = read();
    ASSERT_TRUE(data);
    ASSERT_NE(data->findAnimation("once"), nullptr);
    EXPECT_FLOAT_EQ(data->findAnimation("once")->getDuration(), 0.5f);
    EXPECT_EQ(data->findAnimation("jump"), nullptr);
    // This animation gives no duration, so the time of its last key, 0.75, is used. The temporary
    // reader is gone after this statement, while the RefPtr keeps the data alive.
    const RefPtr<SkeletonData> noDuration =
        SkeletonJson(loader.get())
            .readSkeletonData(
                R"({"format": "quillmarsh-skeleton", "version": 1, "bones": [{"name": "root"}],
            "animations": [{"name": "a", "timelines": [
              {"bone": "root", "property": "rotate", "keys": [[0, 0], [0.75, 5]]}]}]})",
                "inline.json");
    ASSERT_TRUE(noDuration);
    EXPECT_FLOAT_EQ(noDuration->findAnimation("a")->getDuration(), 0.75f);
}

TEST_F(SkeletonDataTest, RejectedFilesGiveNoneWithALogLineNamingTheFile) {
    // Ends in a comma, so a case has to add at least one more field after it.
    const std::string head = R"("format": "quillmarsh-skeleton", "version": 1, )";
    const std::string bones = R"("bones": [{"name": "root"}])";
    struct Case {
        std::string json;
        const char* reason;
    };
    // Cases that use the shared strings are sound up to a single fault, so the reason found is the
    // one meant. "[1, 2]" is valid JSON but not an object, and is reported as malformed as well. A
    // translate key needs a time, an x and a y, so [0, 1] is one value short, and key times may
    // not go backwards, as from 1 to 0.
    const Case cases[] = {
        {"{\"format\": ", "malformed JSON"},
        {"[1, 2]", "malformed JSON"},
        {R"({"format": "other-skeleton", "version": 1})", "unknown format"},
        {R"({"version": 1})", "unknown format"},
        {R"({"format": "quillmarsh-skeleton", "version": 2})", "unknown version"},
        {"{" + head + R"("bones": [{"name": "arm", "parent": "body"}]})", "missing parent"},
        {"{" + head + R"("bones": [{"name": "a"}, {"name": "a"}]})", "twice"},
        {"{" + head + bones + R"(, "animations": [{"name": "a"}, {"name": "a"}]})", "twice"},
        {"{" + head + R"("bones": [{"name": "root", "x": "left"}]})", "not a number"},
        {"{" + head + R"("bones": 7})", "not a list"},
        {"{" + head + bones + R"(, "slots": [{"name": "s", "bone": "leg", "region": "body"}]})",
         "missing bone"},
        {"{" + head + bones + R"(, "slots": [{"name": "s", "bone": "root", "region": "wing"}]})",
         "missing region"},
        {"{" + head + bones +
             R"(, "slots": [{"name": "s", "bone": "root", "region": "body", "color": "red"}]})",
         "color"},
        {"{" + head + bones +
             R"(, "animations": [{"name": "a", "timelines": [{"bone": "tail", "property": "rotate", "keys": []}]}]})",
         "missing bone"},
        {"{" + head + bones +
             R"(, "animations": [{"name": "a", "timelines": [{"bone": "root", "property": "shear", "keys": []}]}]})",
         "unknown timeline property"},
        {"{" + head + bones +
             R"(, "animations": [{"name": "a", "timelines": [{"bone": "root", "property": "translate", "keys": [[0, 1]]}]}]})",
         "malformed key"},
        {"{" + head + bones +
             R"(, "animations": [{"name": "a", "timelines": [{"bone": "root", "property": "rotate", "keys": [[1, 0], [0, 1]]}]}]})",
         "backwards"},
    };
    for (const Case& c : cases) {
        Log::clearHistory();
        // A new reader for each case keeps an earlier error text from matching, just as the
        // cleared log does for the file name.
        SkeletonJson json(loader.get());
        EXPECT_FALSE(json.readSkeletonData(c.json, "broken.json")) << c.json;
        EXPECT_NE(json.getError().find(c.reason), std::string::npos) << json.getError() << " / " << c.json;
        EXPECT_TRUE(Log::contains("broken.json")) << c.json;
    }
    SkeletonJson json(loader.get());
    EXPECT_FALSE(json.readSkeletonDataFile(folder.path() + "/none.json"));
    EXPECT_TRUE(Log::contains("none.json"));
    // A reader made with a null loader returns no data, even for the fixture's own text.
    EXPECT_FALSE(SkeletonJson(nullptr).readSkeletonData(kSkeletonText, "unbound.json"));
}

}  // namespace
}  // namespace qm::test
