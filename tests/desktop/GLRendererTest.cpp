/*
 * Draws small sets of commands through the OpenGL renderer in a window and checks the pixels read
 * back, along with the renderer's counters. The helpers build textures and one-quad commands; the
 * tests submit them inside the fixture's frame() and probe the picture, with world() taking
 * coordinates whose y grows upwards. Draw, upload and overdraw counters are read right after the
 * frame they belong to, because the next frame starts them again. Tests of labels and of shader
 * time also run the director's main loop, which supplies the scene drawing and the clock.
 */
#include "engine/render/gl/GLRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/draw/GLProgram.h"
#include "engine/draw/Label.h"
#include "engine/draw/Texture2D.h"
#include "engine/render/gl/GLShaderSource.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "tests/desktop/GLWindowFixture.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

// A texture of one colour, with four bytes to a pixel in the order r, g, b, a, so the default 2 x
// 2 takes 16 bytes. quads() is handed a bare pointer, so the test has to hold the returned RefPtr
// until its frame is done.
RefPtr<Texture2D> solid(Color4B c, int w = 2, int h = 2) {
    // Sized once and filled in place: growing the vector by inserts of four bytes made GCC 12's
    // optimiser report a false -Wstringop-overflow in release builds.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return Texture2D::createWithData(std::move(px), w, h);
}

// World y grows upwards while texture v grows downwards, so the bottom corners get v = 1 and the
// top ones v = 0. With these swapped, textures would be drawn upside down and the test of row
// order would fail.
Quad quad(Rect r, Color4B colour = {255, 255, 255, 255}) {
    Quad q;
    q.vertices[Quad::BOTTOM_LEFT] = {{r.minX(), r.minY()}, colour, {0, 1}};
    q.vertices[Quad::BOTTOM_RIGHT] = {{r.maxX(), r.minY()}, colour, {1, 1}};
    q.vertices[Quad::TOP_LEFT] = {{r.minX(), r.maxY()}, colour, {0, 0}};
    q.vertices[Quad::TOP_RIGHT] = {{r.maxX(), r.maxY()}, colour, {1, 0}};
    return q;
}

// One command with a single quad. Several calls give several commands, which leaves any merging to
// the renderer. A null texture means the quad is filled with its vertex colour alone.
QuadsCommand quads(const Texture2D* texture, Rect r, Color4B colour = {255, 255, 255, 255},
                   BlendFunc blend = BlendFunc::alphaNonPremultiplied()) {
    QuadsCommand c;
    c.texture = texture;
    c.blend = blend;
    c.quads.push_back(quad(r, colour));
    return c;
}

// Blending rounds to 8 bits, so a channel may be off by 2: 200 at alpha 128 gives 100.4, which is
// expected as 100. Alpha is left out of the comparison.
void expectColour(const Picture::Pixel& p, int r, int g, int b, const std::string& where) {
    EXPECT_NEAR(p.r, r, 2) << where;
    EXPECT_NEAR(p.g, g, 2) << where;
    EXPECT_NEAR(p.b, b, 2) << where;
}

TEST(GLShaderSourceTest, SwapsOrAddsTheVersionLine) {
    struct Case {
        const char* source;
        GLDialect dialect;
        const char* expected;
    };
    // GLSL wants the version line before anything but blanks and comments. The third case shows
    // that a blank line and indentation before it are dropped with the old line; the last two show
    // that a source without one, even an empty one, gains it.
    const Case cases[] = {
        {"#version 300 es\nvoid main() {}\n", GLDialect::CORE_330, "#version 330 core\nvoid main() {}\n"},
        {"#version 300 es\nvoid main() {}\n", GLDialect::ES_300, "#version 300 es\nvoid main() {}\n"},
        {"\n  #version 300 es\nprecision mediump float;\n", GLDialect::CORE_330,
         "#version 330 core\nprecision mediump float;\n"},
        {"void main() {}\n", GLDialect::ES_300, "#version 300 es\nvoid main() {}\n"},
        {"", GLDialect::CORE_330, "#version 330 core\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adaptShaderSource(c.source, c.dialect), c.expected) << c.source;
    }
}

using GLRendererTest = GLWindowTest;

TEST_F(GLRendererTest, TextureRowsKeepTheirPlaceFromUploadToReadBack) {
    // Top row red, bottom row blue.
    RefPtr<Texture2D> texture =
        Texture2D::createWithData({255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255}, 2, 2);
    // The 2 x 2 texture is stretched over the whole view. The probes stay 20 px from the top and
    // bottom edges, well away from the middle, where filtering could mix the red and blue rows.
    const Picture picture =
        frame([&](Renderer& r) { r.submit(quads(texture.get(), Rect(0, 0, kWidth, kHeight))); });
    expectColour(world(picture, 100, kHeight - 20), 255, 0, 0, "top");
    expectColour(world(picture, 100, 20), 0, 0, 255, "bottom");
    // OpenGL never hands out 0 as a texture name, so another value shows that drawing gave the
    // texture object its GL name.
    EXPECT_NE(texture->getName(), 0u);
}

TEST_F(GLRendererTest, BatchesConsecutiveQuadsOfOneTextureBlendAndProgram) {
    RefPtr<Texture2D> a = solid({255, 0, 0, 255});
    RefPtr<Texture2D> b = solid({0, 255, 0, 255});
    RefPtr<GLProgram> other = GLProgram::createWithByteArrays(GLProgram::kPositionTextureColorVert,
                                                              GLProgram::kPositionTextureColorFrag);
    struct Case {
        const char* name;
        std::vector<QuadsCommand> commands;
        std::uint64_t glDrawCalls;
    };
    QuadsCommand withOther = quads(a.get(), Rect(60, 0, 10, 10));
    // The texture and blend match the first quad's, so the program alone has to break the batch.
    // The command holds a bare pointer, and the RefPtr above keeps the program alive through all
    // the cases.
    withOther.program = other.get();
    // Only neighbours may be merged, as drawing order decides what covers what. Textures a, b, a
    // therefore need three calls: joining the two quads of a would move one of them past b.
    const Case cases[] = {
        {"one texture",
         {quads(a.get(), Rect(0, 0, 10, 10)), quads(a.get(), Rect(20, 0, 10, 10)),
          quads(a.get(), Rect(40, 0, 10, 10))},
         1},
        {"texture changes",
         {quads(a.get(), Rect(0, 0, 10, 10)), quads(b.get(), Rect(20, 0, 10, 10)),
          quads(a.get(), Rect(40, 0, 10, 10))},
         3},
        {"blend changes",
         {quads(a.get(), Rect(0, 0, 10, 10)),
          quads(a.get(), Rect(20, 0, 10, 10), {255, 255, 255, 255}, BlendFunc::additiveAlpha())},
         2},
        {"program changes", {quads(a.get(), Rect(0, 0, 10, 10)), withOther}, 2},
    };
    for (const Case& c : cases) {
        const Picture picture = frame([&](Renderer& r) {
            for (const QuadsCommand& command : c.commands) {
                r.submit(command);
            }
        });
        // The two counters differ on purpose: getGLDrawStats() counts calls after batching,
        // getDrawStats() counts the commands submitted. Three quads of one texture give 1 and 3,
        // with 12 vertices sent.
        EXPECT_EQ(renderer().getGLDrawStats().drawCalls, c.glDrawCalls) << c.name;
        EXPECT_EQ(renderer().getGLDrawStats().vertices, 4 * c.commands.size()) << c.name;
        EXPECT_EQ(renderer().getDrawStats().drawCalls, c.commands.size()) << c.name;
        // Every quad was drawn, batched or not.
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            const Vertex& corner = c.commands[i].quads[0].vertices[0];
            const Picture::Pixel p = world(picture, static_cast<int>(corner.position.x) + 5, 5);
            // The probe is the middle of a 10 px quad. The sum of red and green accepts either
            // texture, since one is pure red and the other pure green, and the black background
            // gives 0.
            EXPECT_GT(p.r + p.g, 200) << c.name << " quad " << i;
        }
    }
}

TEST_F(GLRendererTest, NormalAndAdditiveBlends) {
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B top;
        int r, g, b;
    };
    // Each top colour goes over blue 100. At alpha 128 the normal blend gives red 200 x 128 / 255
    // = 100 and leaves blue 100 x 127 / 255 = 50. The additive blends keep all the blue; the
    // colour one scales the source by itself, so red 128 becomes 128 x 128 / 255 = 64.
    const Case cases[] = {
        {"normal, opaque", BlendFunc::alphaNonPremultiplied(), {200, 0, 0, 255}, 200, 0, 0},
        {"normal, half", BlendFunc::alphaNonPremultiplied(), {200, 0, 0, 128}, 100, 0, 50},
        {"additive alpha", BlendFunc::additiveAlpha(), {200, 0, 0, 255}, 200, 0, 100},
        {"additive colour", BlendFunc::additiveColor(), {128, 0, 0, 255}, 64, 0, 100},
    };
    for (const Case& c : cases) {
        const Picture picture = frame([&](Renderer& r) {
            r.submit(quads(nullptr, Rect(0, 0, kWidth, kHeight), {0, 0, 100, 255}));
            r.submit(quads(nullptr, Rect(0, 0, kWidth, kHeight), c.top, c.blend));
        });
        expectColour(world(picture, 50, 50), c.r, c.g, c.b, c.name);
    }
}

TEST_F(GLRendererTest, DrawsTrianglesOfDrawNodes) {
    TrianglesCommand triangle;
    const Color4B yellow{255, 255, 0, 255};
    triangle.vertices = {{{0, 0}, yellow, {}}, {{100, 0}, yellow, {}}, {{0, 100}, yellow, {}}};
    const Picture picture = frame([&](Renderer& r) { r.submit(triangle); });
    // The slanted edge is the line x + y = 100. The point (20, 20) adds up to 40 and is inside,
    // while (80, 80) adds up to 160 and is outside, though still within the square around the
    // triangle.
    expectColour(world(picture, 20, 20), 255, 255, 0, "inside");
    expectColour(world(picture, 80, 80), 0, 0, 0, "beyond the hypotenuse");
    EXPECT_EQ(renderer().getGLDrawStats().drawCalls, 1u);
}

TEST_F(GLRendererTest, ClipsContentToTheStencilInvertedAndByAlpha) {
    // The stencil is a texture whose left half is opaque and right half transparent, over the
    // left 150 px; content covers everything.
    RefPtr<Texture2D> halfOpaque = Texture2D::createWithData(
        {255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 0}, 2, 2);
    struct Case {
        const char* name;
        bool inverted;
        float threshold;
        bool at40, at110, at175;  // content drawn at x = 40 (opaque stencil), 110 (clear), 175 (none)
    };
    // A threshold of 1 turns the alpha test off, so the mask's clear half counts as stencil too.
    // At 0.5 only the opaque half counts, which ends at x = 75, and the point at 110 changes
    // sides. Inverting flips all three answers.
    const Case cases[] = {
        {"whole stencil", false, 1.0f, true, true, false},
        {"inverted", true, 1.0f, false, false, true},
        {"alpha above 0.5", false, 0.5f, true, false, false},
        {"inverted, alpha", true, 0.5f, false, true, true},
    };
    for (const Case& c : cases) {
        const Picture picture = frame([&](Renderer& r) {
            // The order matters: what is submitted after BEGIN_MASK only marks the stencil, what
            // follows BEGIN_CONTENT is tested against it, and END lifts the test. All three
            // commands carry the same inversion and threshold.
            r.submit(StencilCommand{StencilCommand::Phase::BEGIN_MASK, c.inverted, c.threshold});
            QuadsCommand mask = quads(halfOpaque.get(), Rect(0, 0, 150, kHeight));
            r.submit(mask);
            r.submit(StencilCommand{StencilCommand::Phase::BEGIN_CONTENT, c.inverted, c.threshold});
            r.submit(quads(nullptr, Rect(0, 0, kWidth, kHeight), {0, 255, 0, 255}));
            r.submit(StencilCommand{StencilCommand::Phase::END, c.inverted, c.threshold});
            // After the clip, drawing is unclipped again.
            r.submit(quads(nullptr, Rect(0, 0, kWidth, 20), {0, 0, 255, 255}));
        });
        // The mask itself draws no colour.
        EXPECT_EQ(world(picture, 40, 150).g > 128, c.at40) << c.name;
        // The clip is probed at y = 150, far above the blue strip drawn after END, which covers
        // only the lowest 20 px.
        EXPECT_EQ(world(picture, 110, 150).g > 128, c.at110) << c.name;
        EXPECT_EQ(world(picture, 175, 150).g > 128, c.at175) << c.name;
        EXPECT_EQ(world(picture, 40, 150).r, 0) << c.name << ": the stencil's own colour was drawn";
        // In each case one of these two points was hidden by the clip: x = 175 in the plain ones,
        // x = 40 in the inverted ones. Blue at both shows that the stencil test is really off
        // after END, not merely passing there.
        expectColour(world(picture, 175, 10), 0, 0, 255, std::string(c.name) + ", after the clip");
        expectColour(world(picture, 40, 10), 0, 0, 255, std::string(c.name) + ", after the clip");
    }
}

TEST_F(GLRendererTest, NestedClipsIntersect) {
    const Picture picture = frame([&](Renderer& r) {
        r.submit(StencilCommand{StencilCommand::Phase::BEGIN_MASK, false, 1.0f});
        r.submit(quads(nullptr, Rect(0, 0, 120, kHeight)));
        r.submit(StencilCommand{StencilCommand::Phase::BEGIN_CONTENT, false, 1.0f});
        // The inner clip opens while the outer one's content is being drawn, so its mask must add
        // to the outer mask, not replace it. The outer clip spans x from 0 to 120 and the inner
        // one from 80 to 200, which leaves 80 to 120 for the red content.
        r.submit(StencilCommand{StencilCommand::Phase::BEGIN_MASK, false, 1.0f});
        r.submit(quads(nullptr, Rect(80, 0, 120, kHeight)));
        r.submit(StencilCommand{StencilCommand::Phase::BEGIN_CONTENT, false, 1.0f});
        r.submit(quads(nullptr, Rect(0, 0, kWidth, kHeight), {255, 0, 0, 255}));
        r.submit(StencilCommand{StencilCommand::Phase::END, false, 1.0f});
        // Back in the outer clip only.
        r.submit(quads(nullptr, Rect(0, 0, kWidth, 50), {0, 255, 0, 255}));
        // Each BEGIN_MASK needs its own END. The first END only steps back to the outer clip,
        // which is why the green strip before this line still stops at x = 120.
        r.submit(StencilCommand{StencilCommand::Phase::END, false, 1.0f});
    });
    expectColour(world(picture, 40, 150), 0, 0, 0, "outer only");
    expectColour(world(picture, 100, 150), 255, 0, 0, "both clips");
    // This point lies within the inner mask but outside the outer one. Red here would mean that
    // the inner clip had replaced the outer.
    expectColour(world(picture, 160, 150), 0, 0, 0, "inner only");
    expectColour(world(picture, 40, 25), 0, 255, 0, "outer clip after the inner one");
    expectColour(world(picture, 160, 25), 0, 0, 0, "outside the outer clip");
}

TEST_F(GLRendererTest, CustomCommandDrawsAProgramWithItsUniformsAndTheTime) {
    RefPtr<GLProgram> program =
        GLProgram::createWithByteArrays(GLProgram::kPositionTextureColorVert, R"(#version 300 es
precision mediump float;
uniform vec2 resolution;
uniform vec2 center;
uniform float u_time;
out vec4 fragColor;
void main() {
    fragColor = vec4(resolution.x / 255.0, center.y / 255.0, u_time, 1.0);
}
)");
    // The shader writes its inputs out as colour, so the pixel tells what reached it: resolution.x
    // 100 gives red 100, center.y 51 gives green 51, and a time of 0.5 s gives blue 127.5,
    // expected as 128.
    program->setUniform("resolution", {100.0f, 300.0f});
    program->setUniform("center", {0.0f, 51.0f});
    Director::getInstance().mainLoop(0.5f);  // u_time is the director's time
    const std::vector<Vec2> positions = {{0, 0}, {100, 0}, {100, 300}, {0, 0}, {0, 300}, {100, 300}};
    AffineTransform moveRight;
    // The triangles span x from 0 to 100 and the transform shifts them to 50 to 150. The probe at
    // 25 would be coloured if the transform were ignored, and the one at 100 lies inside the moved
    // area.
    moveRight.tx = 50;
    CustomCommand custom;
    custom.callback = [&](Renderer& r) {
        r.drawProgramTriangles(*program, positions, moveRight, 1);
        // The callback reports its own call and six vertices for getDrawStats(). Drawing the
        // program does not add to that count by itself, or the {1, 6} expected below would come
        // out doubled.
        r.addDrawStats(1, 6);
    };
    const Picture picture = frame([&](Renderer& r) { r.submit(custom); });
    expectColour(world(picture, 100, 150), 100, 51, 128, "inside");
    expectColour(world(picture, 25, 150), 0, 0, 0, "left of the moved triangles");
    expectColour(world(picture, 175, 150), 0, 0, 0, "right of them");
    EXPECT_EQ(renderer().getGLDrawStats(), (DrawStats{1, 6}));
    EXPECT_EQ(renderer().getDrawStats(), (DrawStats{1, 6}));
    EXPECT_TRUE(program->isCompiled());
}

// The water's program drawn on blocks of 4 x 4 pixels, scaled up over the water below, looks as
// it does drawn on every pixel (measured: at most 4 apart on a channel, 0.19 on average).
TEST_F(GLRendererTest, AProgramDrawnOnBlocksOfPixelsLooksAsItDoesOnEveryPixel) {
    FileUtils::shared().setAssetRoot(QM_ASSET_DIR);
    const std::string source = FileUtils::shared().getStringFromFile(
        FileUtils::shared().fullPathForFilename("img/shader/example_Plasma.fsh"));
    ASSERT_FALSE(source.empty());
    RefPtr<GLProgram> plasma = GLProgram::createWithByteArrays(GLProgram::kPositionTextureColorVert, source);
    Director::getInstance().mainLoop(1.3f);  // the bands' phase
    const RefPtr<Texture2D> white = solid({255, 255, 255, 255});
    const float w = kWidth;
    const float h = kHeight;
    const std::vector<Vec2> screen = {{0, 0}, {w, 0}, {w, h}, {0, 0}, {0, h}, {w, h}};
    const auto draw = [&](int step) {
        const float s = static_cast<float>(step);
        // The program runs once for each block of step x step pixels, so its sizes are given in
        // blocks. A view 200 px wide at step 4 has a resolution of 50 and a centre at 25; with
        // pixel sizes the pattern would come out at another scale.
        plasma->setUniform("resolution", {w / s, h / s});
        plasma->setUniform("center", {w / 2 / s, h / 2 / s});
        CustomCommand water;
        water.callback = [&](Renderer& r) {
            r.drawProgramTriangles(*plasma, screen, AffineTransform(), step);
        };
        return frame([&](Renderer& r) {
            r.submit(quads(white.get(), Rect(0, 0, w, h), {20, 60, 120, 255}));
            r.submit(water);
        });
    };
    const Picture everyPixel = draw(1);
    // This has to be the later of the two frames, because the draw call count below belongs to the
    // latest one.
    const Picture blocks = draw(4);
    // Background, the program into the blocks, the blocks over the screen.
    EXPECT_EQ(renderer().getGLDrawStats().drawCalls, 3u);

    int largest = 0;
    double total = 0;
    int plasmaShows = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Picture::Pixel a = everyPixel.at(x, y);
            const Picture::Pixel b = blocks.at(x, y);
            // Differences are taken channel by channel, so the mean below divides by three times
            // the number of pixels.
            for (const int d : {a.r - b.r, a.g - b.g, a.b - b.b}) {
                largest = std::max(largest, std::abs(d));
                total += std::abs(d);
            }
            // The background's green is 60. Pixels more than 20 away from it show the pattern, and
            // over a quarter of the view must do so; otherwise two pictures of bare background
            // would agree perfectly and the comparison would prove nothing.
            plasmaShows += std::abs(a.g - 60) > 20 ? 1 : 0;
        }
    }
    const double mean = total / (3.0 * kWidth * kHeight);
    EXPECT_GT(plasmaShows, kWidth * kHeight / 4) << "the bands are not drawn";
    // Within 6 of 255 on any channel of any pixel, and half a step on average.
    EXPECT_LE(largest, 6) << "mean difference " << mean;
    EXPECT_LE(mean, 0.5);
}

TEST_F(GLRendererTest, OverdrawCountsEveryLayerWithinTheViewport) {
    const RefPtr<Texture2D> white = solid({255, 255, 255, 255});
    frame([&](Renderer& r) {
        r.submit(quads(white.get(), Rect(0, 0, kWidth, kHeight)));
        // Half of it off the left edge: only the half on screen counts.
        r.submit(quads(white.get(), Rect(-kWidth / 2.0f, 0, kWidth, kHeight)));
        r.submit(quads(white.get(), Rect(0, 0, kWidth / 4.0f, kHeight)));
    });
    // Overdraw is the area drawn, cut to the viewport, divided by the viewport's area: a full
    // layer, a half and a quarter make 1.75. These fractions are exact in binary, so the sum can
    // be compared without a tolerance.
    EXPECT_DOUBLE_EQ(renderer().getOverdraw(), 1.0 + 0.5 + 0.25);
    // The next frame starts again from nothing.
    frame([&](Renderer& r) { r.submit(quads(white.get(), Rect(0, 0, kWidth, kHeight / 2.0f))); });
    EXPECT_DOUBLE_EQ(renderer().getOverdraw(), 0.5);
}

TEST_F(GLRendererTest, AProgramThatDoesNotCompileIsSkippedAndMarkedFailed) {
    RefPtr<GLProgram> broken = GLProgram::createWithByteArrays(GLProgram::kPositionTextureColorVert,
                                                               "#version 300 es\nthis is not glsl\n");
    QuadsCommand command = quads(nullptr, Rect(0, 0, kWidth, kHeight), {255, 0, 0, 255});
    command.program = broken.get();
    const Picture picture = frame([&](Renderer& r) {
        r.submit(command);
        r.submit(quads(nullptr, Rect(0, 0, 50, 50), {0, 255, 0, 255}));
    });
    // The state is read after the frame that tried to draw with the program. The failure stays
    // with the program object, whose log keeps the reason, and the rest of the frame is drawn.
    EXPECT_EQ(broken->getState(), GLProgram::State::FAILED);
    EXPECT_FALSE(broken->getLog().empty());
    // The broken program's quad would have covered the whole view in red. Black here shows that it
    // was skipped, not drawn with some other program.
    expectColour(world(picture, 150, 150), 0, 0, 0, "the broken program's quad");
    expectColour(world(picture, 25, 25), 0, 255, 0, "what follows it");
}

TEST_F(GLRendererTest, TexturesAreReleasedOnceNobodyHoldsThem) {
    RefPtr<Texture2D> kept = solid({255, 0, 0, 255});
    RefPtr<Texture2D> dropped = solid({0, 255, 0, 255});
    frame([&](Renderer& r) {
        r.submit(quads(kept.get(), Rect(0, 0, 10, 10)));
        r.submit(quads(dropped.get(), Rect(20, 0, 10, 10)));
    });
    EXPECT_EQ(renderer().getTextureCount(), 2u);
    EXPECT_EQ(renderer().getTextureUploads(), 2u);
    // This gives up the last reference. The count of textures drops to 1 by the end of the next
    // frame, so the renderer's own record of a texture must not keep it alive.
    dropped.reset();
    frame([&](Renderer& r) { r.submit(quads(kept.get(), Rect(0, 0, 10, 10))); });
    EXPECT_EQ(renderer().getTextureCount(), 1u);
    EXPECT_EQ(renderer().getTextureUploads(), 0u) << "a texture drawn before is not uploaded again";
}

TEST_F(GLRendererTest, LabelGlyphsAreDrawnAndAGrownGlyphPageIsUploadedAgain) {
    RefPtr<Label> label = Label::createWithTTF("Ab", Label::kSystemFontLatinFallback, 40);
    ASSERT_TRUE(label);
    label->setAnchorPoint({0, 0});
    // With the anchor at its lower left corner, the label starts at x = 10 and y = 100, which
    // fixes where the glyphs are looked for below.
    label->setPosition({10, 100});
    application_.scene->addChild(label.get());
    Director& director = Director::getInstance();
    director.mainLoop(1.0f / 60);
    Picture picture = readBack();
    // Picture rows run from the top, so the world heights 100 to 150 are the rows from kHeight -
    // 150 to kHeight - 100. Contrast is measured instead of a colour because the shape of the
    // glyphs depends on the font.
    EXPECT_GT(picture.contrast(10, kHeight - 150, 80, kHeight - 100), 150) << "no glyphs drawn";
    EXPECT_EQ(renderer().getTextureUploads(), 1u);

    // New letters grow the page: it is a new texture, uploaded again; the old one is let go.
    label->setString("Ab Quillmarsh");
    director.mainLoop(1.0f / 60);
    picture = readBack();
    // One upload is the new page. A texture count of 1 next to it shows that the old page was
    // released; without that, each growth would leave another texture behind.
    EXPECT_EQ(renderer().getTextureUploads(), 1u);
    EXPECT_EQ(renderer().getTextureCount(), 1u);
    // The area starts at column 100, further right than the one checked for the first two letters,
    // so it is the longer text that has to fill it.
    EXPECT_GT(picture.contrast(100, kHeight - 150, 190, kHeight - 100), 150) << "the new glyphs are missing";
}

TEST_F(GLRendererTest, ScreenshotIsThePNGOfTheFrame) {
    frame([&](Renderer& r) {
        r.submit(quads(nullptr, Rect(0, 0, kWidth, kHeight / 2), {10, 200, 30, 255}));
        r.submit(quads(nullptr, Rect(0, kHeight / 2, kWidth, kHeight / 2), {200, 20, 30, 128}));
    });
    TempFolder folder;
    const std::string path = folder.path() + "/shot.png";
    ASSERT_TRUE(renderer().saveScreenshot(path));
    Picture saved;
    ASSERT_TRUE(loadPng(path, saved));
    ASSERT_EQ(saved.width, kWidth);
    ASSERT_EQ(saved.height, kHeight);
    // The loaded picture has its top row first, so y = kHeight - 10 is in the bottom half and y =
    // 10 in the top one. At alpha 128 over black, 200, 20, 30 become 100, 10, 15.
    expectColour(saved.at(10, kHeight - 10), 10, 200, 30, "bottom");
    expectColour(saved.at(10, 10), 100, 10, 15, "top, half transparent over black");
    // The file is opaque even where a half transparent quad was drawn, so a viewer shows the
    // colours as they were in the window.
    EXPECT_EQ(saved.at(10, 10).a, 255);
    // A path whose folder does not exist is reported by the return value, and the folder is not
    // created on the way.
    EXPECT_FALSE(renderer().saveScreenshot(folder.path() + "/no/such/folder/shot.png"));
}

}  // namespace
}  // namespace qm::test
