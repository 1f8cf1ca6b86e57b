#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/draw/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace qm::test {

// An asset root in a temporary folder with PNG and text files written on demand; the shared
// engine is reset around each test.
class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        FileUtils::shared().setAssetRoot(folder_.path());
    }
    void TearDown() override { resetEngine(); }

    // A w × h PNG whose pixel (x, y) has red = x, green = y, blue 0, alpha 255.
    std::string writePng(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 0;
                p[3] = 255;
            }
        }
        const std::string path = folder_.path() + "/" + name;
        EXPECT_NE(stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4), 0);
        return path;
    }

    std::string writeText(const std::string& name, const std::string& text) {
        const std::string path = folder_.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TempFolder folder_;
};

}  // namespace qm::test
