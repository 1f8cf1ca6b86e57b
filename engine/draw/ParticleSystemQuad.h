#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/draw/Texture2D.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/Node.h"

namespace qm {

class PropertyList;

// A gravity-mode particle emitter drawn as one textured quad per particle, configured by a plist
// of emitter values.
//
// Simulation, one step per scheduler update while the node is in the running scene (or per call of
// update()): while active, emission owes emissionRate × dt more particles and emits each whole one
// owed, while there is room under maxParticles; then every particle, the new ones included, ages by
// dt and dies once its life is used up (within 1e-6 s), the others move (gravity, radial and
// tangential acceleration) and change size, colour and rotation linearly over their life; then the
// elapsed time grows by dt, and a finite duration that is reached stops the emitter. A stopped
// emitter with auto-remove on removes itself from its parent (with cleanup) once its last particle
// has died.
//
// Particles live in the node's space (they move with the emitter), around its origin; the content
// size is zero. Each system draws its variances from its own std::mt19937 seeded with kDefaultSeed
// (resetSystem does not reseed), never from the game's shared generator, so a seeded game does not
// depend on how many particles are on screen.
class ParticleSystemQuad : public Node {
public:
    static constexpr std::uint32_t kDefaultSeed = 20240601u;
    static constexpr float kDurationInfinity = -1.0f;
    // The most particles a system holds, whatever its file asks for; the game's effects use tens.
    static constexpr int kMaxParticles = 10000;

    // None when the plist is missing or no dictionary. Its "textureFileName" is a PNG relative to
    // the plist's folder; a missing texture leaves untextured (plain colour) quads.
    static RefPtr<ParticleSystemQuad> create(const std::string& plist);
    static RefPtr<ParticleSystemQuad> createWithDictionary(const PropertyList& dict,
                                                           const std::string& folder);

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        Color4F color;
        Color4F deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        double timeToLive = 0.0;
    };

    // One simulation step (see above); scheduled under "update" while running.
    void update(float dt);
    // Restarts emission: particles cleared, elapsed time 0, active.
    void resetSystem();
    // Stops emitting; living particles play out.
    void stopSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setSeed(std::uint32_t seed) { random_.seed(seed); }

    int getTotalParticles() const { return maxParticles_; }
    void setTotalParticles(int count) { maxParticles_ = count < 0 ? 0 : count; }
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getLife() const { return life_; }
    Vec2 getGravity() const { return gravity_; }
    void setGravity(Vec2 gravity) { gravity_ = gravity; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = RefPtr<Texture2D>(texture); }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    ParticleSystemQuad();

private:
    void configure(const PropertyList& dict, const std::string& folder);
    // Uniform in [-1, 1].
    float spread();
    void emitOne();

    // Emitter values.
    int maxParticles_ = 0;
    float duration_ = kDurationInfinity;
    float life_ = 0.0f, lifeVar_ = 0.0f;
    float angle_ = 0.0f, angleVar_ = 0.0f;
    float speed_ = 0.0f, speedVar_ = 0.0f;
    Vec2 gravity_;
    float radialAccel_ = 0.0f, radialAccelVar_ = 0.0f;
    float tangentialAccel_ = 0.0f, tangentialAccelVar_ = 0.0f;
    Vec2 positionVar_;
    float startSize_ = 0.0f, startSizeVar_ = 0.0f;
    float endSize_ = -1.0f, endSizeVar_ = 0.0f;
    float startSpin_ = 0.0f, startSpinVar_ = 0.0f;
    float endSpin_ = 0.0f, endSpinVar_ = 0.0f;
    Color4F startColor_, startColorVar_, endColor_, endColorVar_;
    float emissionRate_ = 0.0f;
    BlendFunc blend_;
    RefPtr<Texture2D> texture_;

    // State.
    std::vector<Particle> particles_;
    bool active_ = true;
    bool autoRemove_ = false;
    double emitDebt_ = 0.0;
    double elapsed_ = 0.0;
    std::mt19937 random_{kDefaultSeed};
};

}  // namespace qm
