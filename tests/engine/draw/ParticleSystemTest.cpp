/*
 * Drives particle systems loaded from generated plists and checks emission timing, repeatability,
 * drawing and input clamping. The emitter helper supplies the plist text and the fixture supplies
 * the picture it names, so a test writes the plist, creates a system from it and advances time in
 * steps of 1/60 s. Time passes either through the Director's main loop, with the system in a
 * running scene, or through direct update calls on a system without a parent. The expected counts
 * rest on an emission rate of maximum particles divided by lifespan.
 */
#include <cstdint>
#include <filesystem>
#include <limits>
#include <variant>

#include "engine/draw/ParticleSystemQuad.h"
#include "engine/draw/PropertyList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/draw/DrawFixture.h"

namespace qm::test {
namespace {

// Builds a plist with fixed motion, colour and blend values around the three numbers that decide
// the counts. The maximum is cast to int first, because std::to_string on a double would put
// "10.000000" into an integer element. The two times keep six decimals, so a lifespan below a
// microsecond would be written as zero or rounded.
std::string emitter(double maxParticles, double duration, double life) {
    return "<plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>" +
           std::to_string(static_cast<int>(maxParticles)) +
           "</integer>"
           "<key>duration</key><real>" +
           std::to_string(duration) +
           "</real>"
           "<key>particleLifespan</key><real>" +
           std::to_string(life) +
           "</real>"
           "<key>angle</key><real>90</real><key>angleVariance</key><real>30</real>"
           "<key>speed</key><real>100</real><key>speedVariance</key><real>20</real>"
           "<key>gravityy</key><real>-50</real><key>startParticleSize</key><real>8</real>"
           "<key>finishParticleSize</key><real>-1</real>"
           "<key>startColorAlpha</key><real>1</real><key>startColorRed</key><real>1</real>"
           "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</"
           "integer>"
           "<key>textureFileName</key><string>spark.png</string></dict></plist>";
}

class ParticleSystemTest : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        // The folder must exist before the picture is written into it. The plist says just
        // "spark.png", so the texture is found beside the plist and not in the root folder.
        std::filesystem::create_directories(folder_.path() + "/effect");
        writePng("effect/spark.png", 8, 8);
    }
    // Advances a system directly, without a scene or the Director, so nothing else moves and two
    // systems can be given identical time steps.
    void step(ParticleSystemQuad& system, int frames) {
        for (int i = 0; i < frames; ++i) {
            system.update(1.0f / 60);
        }
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateStopsAfterDurationAndRemovesItself) {
    writeText("effect/burst.plist", emitter(10, 0.5, 1.0));  // 10 a second
    RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create("effect/burst.plist");
    ASSERT_TRUE(system);
    // 10 particles over a lifespan of 1 s give 10 a second, one every 6 frames.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 10.0f);
    ASSERT_NE(system->getTexture(), nullptr);
    // The plist's 770 is 0x0302, which together with a destination of 1 is the additive alpha
    // pair.
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::additiveAlpha());
    RefPtr<Scene> scene = Scene::create();
    // Removal needs a parent, so the system joins a scene. The RefPtr held here keeps it readable
    // after the scene has let go of it.
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    Director::getInstance().runWithScene(scene);

    // The frame numbers are increments: the checks fall after frames 5, 6, 12 and 30, where 0, 1,
    // 2 and 5 particles have been born and none has died yet.
    for (const auto& [frames, count] : {std::pair{5, 0u}, {1, 1u}, {6, 2u}, {18, 5u}}) {
        for (int i = 0; i < frames; ++i) {
            Director::getInstance().mainLoop(1.0f / 60);
        }
        EXPECT_EQ(system->getParticleCount(), count) << Director::getInstance().getTotalFrames();
    }
    EXPECT_FALSE(system->isActive());  // 0.5 s reached on frame 30
    // The first particle (born on frame 6) dies on frame 65, the last (frame 30) on frame 89.
    for (int i = 30; i < 89; ++i) {
        Director::getInstance().mainLoop(1.0f / 60);
    }
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, FixedSeedRepeatsTheSameParticlesAndSizesAreDrawn) {
    // A duration of -1 emits without end. 50 particles over 2 s make 25 a second, so the 120
    // frames below (2 s) fill the pool exactly.
    writeText("effect/fountain.plist", emitter(50, -1, 2.0));
    RefPtr<ParticleSystemQuad> a = ParticleSystemQuad::create("effect/fountain.plist");
    RefPtr<ParticleSystemQuad> b = ParticleSystemQuad::create("effect/fountain.plist");
    step(*a, 120);
    step(*b, 120);
    ASSERT_EQ(a->getParticleCount(), 50u);  // full, forever
    EXPECT_TRUE(a->isActive());
    // Neither system was given a seed, so equal positions show that both start from the same
    // default one, despite the variances in angle and speed.
    for (std::size_t i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->getParticles()[i].position, b->getParticles()[i].position);
    }
    b->setSeed(7);
    b->resetSystem();
    // One second at 25 a second is enough for the particle at index 0 to exist again after the
    // reset.
    step(*b, 60);
    EXPECT_NE(a->getParticles()[0].velocity, b->getParticles()[0].velocity);

    RecordingRenderer renderer;
    renderer.beginFrame();
    a->draw(renderer, AffineTransform::identity());
    const auto& cmd = std::get<QuadsCommand>(renderer.lastCommands().at(0));
    ASSERT_EQ(cmd.quads.size(), 50u);
    const Quad& q = cmd.quads[0];
    // The finish size of -1 stands for "same as the start size", so a particle that has aged is
    // still 8 wide. Measuring the distance between two corners gives the width whatever the quad's
    // rotation.
    EXPECT_NEAR(q.vertices[Quad::BOTTOM_LEFT].position.distance(q.vertices[Quad::BOTTOM_RIGHT].position),
                8.0f, 1e-4f);
    EXPECT_FALSE(ParticleSystemQuad::create("effect/none.plist"));
}

// Converting a double to an integer type that cannot hold it is undefined behaviour in C++, so the
// limits have to be applied while the value is still a double. The same text feeds both keys: the
// count is bounded by the pool size, the blend factor by the width of its 32-bit type. For
// example, 4294967296 is one more than that type holds and becomes its maximum, while negative
// values and nan become 0.
TEST_F(ParticleSystemTest, CountsAndBlendFactorsBeyondTheirRangeAreClampedNotConverted) {
    constexpr std::uint32_t kWidest = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        const char* value;
        int particles;
        std::uint32_t factor;
    };
    const Case cases[] = {
        {"60", 60, 60},
        {"10000", ParticleSystemQuad::kMaxParticles, 10000},
        {"10001", ParticleSystemQuad::kMaxParticles, 10001},
        {"1e30", ParticleSystemQuad::kMaxParticles, kWidest},
        {"4294967296", ParticleSystemQuad::kMaxParticles, kWidest},
        {"-1e30", 0, 0},
        {"-5", 0, 0},
        {"nan", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string number = std::string("<real>") + c.value + "</real>";
        const auto dict = PropertyList::parse(
            "<plist><dict><key>maxParticles</key>" + number +
            "<key>particleLifespan</key><real>1</real>"
            "<key>blendFuncSource</key>" +
            number + "<key>blendFuncDestination</key><integer>1</integer></dict></plist>");
        ASSERT_TRUE(dict);
        // The dictionary names no texture and the folder is empty, yet a system is still created.
        RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::createWithDictionary(*dict, "");
        ASSERT_TRUE(system);
        EXPECT_EQ(system->getTotalParticles(), c.particles);
        EXPECT_EQ(system->getBlendFunc().src, c.factor);
    }
}

TEST_F(ParticleSystemTest, AFullPoolOfShortLivesIsRenewedEveryFrame) {
    // The largest pool: particles living less than a frame are all gone after each frame, those
    // living a frame and a half leave a pool that stays within its bound.
    struct Case {
        double life;
        bool someLeft;
    };
    for (const Case& c : {Case{0.001, false}, Case{0.025, true}}) {
        SCOPED_TRACE(c.life);
        // The rate is the pool size divided by the lifespan: at 0.025 s, two thirds of the pool
        // are due in each frame of 1/60 s, so two frames' births together exceed the pool and the
        // bound is really reached for.
        writeText("effect/burst.plist", emitter(ParticleSystemQuad::kMaxParticles, -1, c.life));
        RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::create("effect/burst.plist");
        ASSERT_TRUE(system);
        for (int frame = 0; frame < 3; ++frame) {
            system->update(1.0f / 60);
            EXPECT_EQ(system->getParticleCount() > 0, c.someLeft) << frame;
            EXPECT_LE(system->getParticleCount(),
                      static_cast<std::size_t>(ParticleSystemQuad::kMaxParticles));
        }
    }
}

}  // namespace
}  // namespace qm::test
