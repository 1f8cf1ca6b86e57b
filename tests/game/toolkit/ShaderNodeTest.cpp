/*
 * Checks a node that runs a fragment shader over a rectangle: how it builds its program from
 * files, turns its position into a pixel centre, submits its draw, counts time and rebuilds for a
 * new rendering context. The fixture resets the engine, points file lookup at a temporary folder
 * with a tiny shader and runs an empty scene. The tests then steer the node through the shared
 * director, whose frame size sets the scale and whose main loop advances time and draws.
 */
#include "game/toolkit/ShaderNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "engine/app/EngineReset.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kPlasma = "img/shader/example_Plasma.fsh";
constexpr const char* kPlasmaSource = "uniform vec2 resolution;\nuniform vec2 center;\nvoid main() {}\n";

class ShaderNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        qm::resetEngine();
        qm::FileUtils::shared().setAssetRoot(folder_.path());
        write(kPlasma, kPlasmaSource);
        scene_ = qm::Scene::create();
        director().runWithScene(scene_.get());
    }
    void TearDown() override { qm::resetEngine(); }

    static qm::Director& director() { return qm::Director::getInstance(); }
    // NO_BORDER scales by the larger of the width and height ratios between frame and design, so
    // the design covers the whole frame and may be cropped.
    static void view(qm::Size frame) {
        director().setFrameSize(frame);
        director().setDesignResolutionSize(qm::Size(720, 1280), qm::ResolutionPolicy::NO_BORDER);
    }
    void write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(folder_.path()) / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is complete before
        // the next read. Binary mode keeps newlines unchanged for the exact source comparisons.
        std::ofstream(path, std::ios::binary) << text;
    }

    qm::test::TempFolder folder_;
    qm::RefPtr<qm::Scene> scene_;
};

TEST_F(ShaderNodeTest, MakesAProgramOfTheFragmentFileOverTheStandardVertexShader) {
    auto node = ShaderNode::shaderNodeWithVertex("", kPlasma);
    ASSERT_TRUE(node);
    ASSERT_NE(node->getGLProgram(), nullptr);
    EXPECT_EQ(node->getGLProgram()->getFragmentSource(), kPlasmaSource);
    EXPECT_EQ(node->getGLProgram()->getVertexSource(), qm::GLProgram::kPositionTextureColorVert);
    EXPECT_EQ(node->getVertexFileName(), "");
    EXPECT_EQ(node->getFragmentFileName(), kPlasma);
    EXPECT_EQ(node->getShaderSize(), director().getVisibleSize());
    EXPECT_EQ(node->getContentSize(), director().getVisibleSize());
    EXPECT_EQ(node->getAnchorPoint(), qm::Vec2(0.5f, 0.5f));
    EXPECT_EQ(node->getShaderCenter(), qm::Vec2());

    write("img/shader/wave.vsh", "attribute vec4 a_position;\n");
    auto withVertex = ShaderNode::shaderNodeWithVertex("img/shader/wave.vsh", kPlasma);
    ASSERT_TRUE(withVertex);
    EXPECT_EQ(withVertex->getGLProgram()->getVertexSource(), "attribute vec4 a_position;\n");

    // A file that cannot be read gives empty source; the node is made all the same.
    auto missing = ShaderNode::shaderNodeWithVertex("", "img/shader/none.fsh");
    ASSERT_TRUE(missing);
    ASSERT_NE(missing->getGLProgram(), nullptr);
    EXPECT_EQ(missing->getGLProgram()->getFragmentSource(), "");
}

TEST_F(ShaderNodeTest, TheCentreIsThePositionInFramebufferPixels) {
    struct Case {
        qm::Size frame;
        qm::Vec2 position;
        qm::Vec2 center;
    };
    // The centre is the position times max(frame width / 720, frame height / 1280): 1440 x 2560
    // gives 2, so (360, 640) becomes (720, 1280); 720 x 1600 gives 1.25, so it becomes (450, 800).
    const Case cases[] = {
        {{720, 1280}, {360, 640}, {360, 640}},
        {{1440, 2560}, {360, 640}, {720, 1280}},
        // A taller screen crops the design's sides: 576 x 1280 visible on 720 x 1600 pixels.
        {{720, 1600}, {360, 640}, {450, 800}},
    };
    for (const Case& c : cases) {
        view(c.frame);
        auto node = ShaderNode::shaderNodeWithVertex("", kPlasma);
        ASSERT_TRUE(node);
        node->setPosition(c.position);
        EXPECT_EQ(node->getPosition(), c.position);
        EXPECT_FLOAT_EQ(node->getShaderCenter().x, c.center.x) << c.frame.width << "x" << c.frame.height;
        EXPECT_FLOAT_EQ(node->getShaderCenter().y, c.center.y) << c.frame.width << "x" << c.frame.height;
    }
}

TEST_F(ShaderNodeTest, DrawsOneCustomCommandOfSixVerticesWithItsUniforms) {
    qm::RecordingRenderer renderer;
    director().setRenderer(&renderer);
    auto node = ShaderNode::shaderNodeWithVertex("", kPlasma);
    ASSERT_TRUE(node);
    node->setGlobalZOrder(-2.0f);
    node->setPosition(360, 640);
    node->setShader_Size({300, 200});
    scene_->addChild(node.get(), -1);

    director().mainLoop(1.0f / 60.0f);
    std::size_t customs = 0;
    for (const auto& command : renderer.lastCommands()) {
        if (const auto* custom = std::get_if<qm::CustomCommand>(&command)) {
            ++customs;
            EXPECT_EQ(custom->globalZ, -2.0f);
        }
    }
    EXPECT_EQ(customs, 1u);
    EXPECT_EQ(renderer.getDrawStats(), (qm::DrawStats{1, 6}));

    // Two triangles share the diagonal from (0, 0) to (300, 200) and fill the shader size, not the
    // larger content size.
    const std::array<qm::Vec2, 6> expected = {qm::Vec2(0, 0), qm::Vec2(300, 0), qm::Vec2(300, 200),
                                              qm::Vec2(0, 0), qm::Vec2(0, 200), qm::Vec2(300, 200)};
    EXPECT_EQ(node->getVertices(), expected);
    ASSERT_EQ(renderer.programDraws().size(), 1u);
    EXPECT_EQ(renderer.programDraws()[0].program, node->getGLProgram());
    EXPECT_EQ(renderer.programDraws()[0].positions, std::vector<qm::Vec2>(expected.begin(), expected.end()));
    // The program runs on blocks of pixels: its resolution and centre are counted in blocks.
    EXPECT_EQ(renderer.programDraws()[0].pixelStep, ShaderNode::kPixelStep);
    const auto& uniforms = node->getGLProgram()->getUniforms();
    ASSERT_EQ(uniforms.count("resolution"), 1u);
    ASSERT_EQ(uniforms.count("center"), 1u);
    // At scale 1 with 4 pixels to a block, 300 x 200 becomes 75 x 50 and the centre (360, 640)
    // becomes (90, 160).
    EXPECT_EQ(uniforms.at("resolution"), (std::vector<float>{300.0f / 4, 200.0f / 4}));
    EXPECT_EQ(uniforms.at("center"), (std::vector<float>{360.0f / 4, 640.0f / 4}));
    // Anchored at its centre, the node's origin sits half its (visible-size) content to the lower left.
    EXPECT_EQ(node->getDrawTransform().apply({0, 0}), qm::Vec2(0, 0));
    // The director was given the address of a local, so it is cleared before the renderer goes out
    // of scope; TearDown would run too late for that.
    director().setRenderer(nullptr);
}

TEST_F(ShaderNodeTest, CountsItsRunningTimeEveryFrame) {
    auto node = ShaderNode::shaderNodeWithVertex("", kPlasma);
    ASSERT_TRUE(node);
    // The node has no parent yet, so its count does not depend on being in the running scene: 30
    // frames of 1/60 s make 0.5 s.
    for (int i = 0; i < 30; ++i) {
        director().mainLoop(1.0f / 60.0f);
    }
    EXPECT_NEAR(node->getElapsedTime(), 0.5f, 1e-4f);
    // Removal with cleanup stops the count.
    scene_->addChild(node.get());
    // The local reference keeps the node alive after removal. One more counted frame would give
    // about 0.517, well outside the tolerance.
    node->removeFromParentAndCleanup(true);
    director().mainLoop(1.0f / 60.0f);
    EXPECT_NEAR(node->getElapsedTime(), 0.5f, 1e-4f);
}

TEST_F(ShaderNodeTest, ANewRenderingContextRebuildsTheProgramFromTheStoredFiles) {
    auto node = ShaderNode::shaderNodeWithVertex("", kPlasma);
    ASSERT_TRUE(node);
    // Holding the old program keeps its address from being reused, so the pointer comparison below
    // really tells two objects apart.
    const qm::RefPtr<qm::GLProgram> before(node->getGLProgram());
    node->getGLProgram()->setCompiled(7);
    // The file changes before the event, so new text in the program proves that it was read again
    // and not kept in memory.
    write(kPlasma, "void main() { /* new */ }\n");
    qm::Director::getInstance().getEventDispatcher().dispatchCustomEvent(ShaderNode::kRendererRecreatedEvent);
    ASSERT_NE(node->getGLProgram(), nullptr);
    EXPECT_NE(node->getGLProgram(), before.get());
    EXPECT_FALSE(node->getGLProgram()->isCompiled());
    EXPECT_EQ(node->getGLProgram()->getFragmentSource(), "void main() { /* new */ }\n");
}

}  // namespace
