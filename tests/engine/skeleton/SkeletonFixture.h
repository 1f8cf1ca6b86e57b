/*
 * Gives skeleton tests one small known skeleton and its atlas, kept as text constants and written
 * to a temporary folder before each test. SetUp resets the engine, writes the atlas, the JSON and
 * a PNG page, then builds the atlas and the loader on top of it. Tests call read() to parse the
 * JSON through that loader, so a derived SetUp has to run this one first.
 */
#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/support/TempFolder.h"

namespace qm::test {

// A little skeleton: root -> body (at (10, 0), turned 90 degrees) -> head (20 along
// the body's x axis, so at (10, 20) in skeleton space).
inline constexpr const char* kAtlasText =
    "# fixture\n"
    "page fixture.png 64 32\n"
    "region body 0 0 32 16\n"
    "region head 32 0 16 16\n";

// Slots find their pictures by region name, so these names must match the atlas text. Rotation
// keys add to the setup pose: "once" ends at -90 on a body set up at 90, which leaves it at 0
// degrees.
inline constexpr const char* kSkeletonText = R"({
  "format": "quillmarsh-skeleton", "version": 1, "size": [32, 44],
  "bones": [
    {"name": "root", "parent": null},
    {"name": "body", "parent": "root", "x": 10, "y": 0, "rotation": 90},
    {"name": "head", "parent": "body", "x": 20, "y": 0}
  ],
  "slots": [
    {"name": "body", "bone": "body", "region": "body", "size": [32, 16], "color": "ff000080"},
    {"name": "head", "bone": "head", "region": "head", "offset": [0, 0], "size": [16, 16]}
  ],
  "animations": [
    {"name": "action", "duration": 1.0, "timelines": [
      {"bone": "root", "property": "translate", "keys": [[0, 0, 0], [0.5, 10, 20]]},
      {"bone": "body", "property": "rotate", "keys": [[0, 0], [1, 90]]},
      {"bone": "head", "property": "scale", "keys": [[0, 1, 1], [1, 2, 3]]}
    ]},
    {"name": "once", "duration": 0.5, "timelines": [
      {"bone": "body", "property": "rotate", "keys": [[0, 0], [0.5, -90]]}
    ]}
  ]
})";

// Writes the fixture files into a temporary folder and reads them.
class SkeletonFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        atlasPath = folder.path() + "/fixture.atlas";
        jsonPath = folder.path() + "/fixture.json";
        write(atlasPath, kAtlasText);
        write(jsonPath, kSkeletonText);
        pagePath = folder.path() + "/fixture.png";
        // Four channels a pixel at the size the atlas text declares: 64 * 32 * 4 = 8192 bytes, in
        // rows of 256.
        const std::vector<unsigned char> pixels(64 * 32 * 4, 200);
        ASSERT_NE(stbi_write_png(pagePath.c_str(), 64, 32, 4, pixels.data(), 64 * 4), 0);
        atlas = SkeletonAtlas::createFromFile(atlasPath);
        ASSERT_TRUE(atlas);
        loader = AtlasAttachmentLoader::create(atlas.get());
        // Lines logged while setting up must not count in a test that searches the log.
        Log::clearHistory();
    }

    void TearDown() override { resetEngine(); }

    static void write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    RefPtr<SkeletonData> read(float scale = 1.0f) {
        SkeletonJson json(loader.get());
        json.setScale(scale);
        return json.readSkeletonDataFile(jsonPath);
    }

    TempFolder folder;
    std::string atlasPath;
    std::string jsonPath;
    std::string pagePath;
    RefPtr<SkeletonAtlas> atlas;
    RefPtr<AtlasAttachmentLoader> loader;
};

}  // namespace qm::test
