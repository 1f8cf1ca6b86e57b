#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/EngineReset.h"
#include "engine/app/sdl/DesktopRunner.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/desktop/WindowTestSupport.h"

namespace qm::test {

// An application with one empty scene that stops and restarts the loop as the game does.
class SceneApplication : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        scene = Scene::create();
        Director::getInstance().runWithScene(scene.get());
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::getInstance().startAnimation();
    }

    RefPtr<Scene> scene;
    int backgrounds = 0;
    int foregrounds = 0;
};

// A small window whose world points are its pixels (y up): the design is the frame, exactly fit.
class GLWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 300;

    void SetUp() override {
        if (!haveDisplay()) {
            GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
        }
        // The engine keeps its glyph pages, textures and frames for the life of the process; each case
        // starts without them, so that none depends on what a case before it (or its own previous
        // repeat) drew.
        resetEngine();
        DesktopWindowSettings settings;
        settings.title = "window test";
        settings.width = kWidth;
        settings.height = kHeight;
        settings.resizable = false;
        settings.paced = time_ != nullptr;
        settings.time = time_;
        runner_ = std::make_unique<DesktopRunner>(application_, settings);
        std::string error;
        bool noDisplay = false;
        ASSERT_TRUE(runner_->open(error, noDisplay)) << error;
        const Size drawable = runner_->getDrawableSize();
        ASSERT_EQ(drawable.width, kWidth);
        ASSERT_EQ(drawable.height, kHeight);
        Director::getInstance().setDesignResolutionSize(drawable, ResolutionPolicy::EXACT_FIT);
        ASSERT_TRUE(runner_->launch());
    }

    void TearDown() override {
        resetEngine();
        runner_.reset();
    }

    GLRenderer& renderer() { return *runner_->getRenderer(); }

    // Draws one frame of the given commands and reads it back.
    Picture frame(const std::function<void(Renderer&)>& draw) {
        GLRenderer& r = renderer();
        r.beginFrame();
        draw(r);
        r.endFrame();
        return readBack();
    }
    Picture readBack() {
        Picture picture;
        EXPECT_TRUE(renderer().readPixels(picture.rgba, picture.width, picture.height));
        return picture;
    }
    // The pixel at world point (x, y).
    static Picture::Pixel world(const Picture& picture, int x, int y) {
        return picture.at(x, kHeight - 1 - y);
    }

    SceneApplication application_;
    // Set before SetUp: the frames follow this clock (paced); none, they run as fast as they draw.
    FramePacer::TimeSource* time_ = nullptr;
    std::unique_ptr<DesktopRunner> runner_;
};

}  // namespace qm::test
