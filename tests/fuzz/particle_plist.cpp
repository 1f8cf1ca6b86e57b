// A particle plist as the game plays it: the input is the plist, made into a particle system with
// the 8 x 8 texture beside it, which then runs for two seconds of frames.
#include <cstddef>
#include <cstdint>

#include "engine/draw/ParticleSystemQuad.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

namespace {

constexpr const char* kPlist = "img/effect/particle.plist";
constexpr int kFrames = 120;
constexpr float kFrameTime = 1.0f / 60.0f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment({}, {{"img/effect/particle.png", 8, 8}});
    environment.write(kPlist, data, size);
    const qm::fuzz::FuzzGameSession session;
    qm::RefPtr<qm::ParticleSystemQuad> system = qm::ParticleSystemQuad::create(kPlist);
    if (!system) {
        return 0;
    }
    system->setSeed(1);
    for (int frame = 0; frame < kFrames; ++frame) {
        system->update(kFrameTime);
    }
    return 0;
}
