/*
 * Runs a particle emitter described by a property list and draws each particle as a textured,
 * rotated square. The create functions read the settings once. After that, update, scheduled while
 * the node is entered, adds particles at a steady rate, ages and moves them, and drops the dead
 * ones, and draw turns whatever is left into one quad command. Both work on the same particle
 * list, whose positions are in node space, so living particles follow the node when it moves.
 * Stopping only ends emission: particles already out live on until their time is up.
 */
#include "engine/draw/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

#include "engine/draw/DrawUtils.h"
#include "engine/draw/GLProgram.h"
#include "engine/draw/PropertyList.h"
#include "engine/draw/TextureCache.h"
#include "engine/render/Renderer.h"

namespace qm {

namespace {

// Slack, in seconds or in particles, for sums of frame steps that land a hair short of a whole
// value.
constexpr double kEpsilon = 1e-6;
constexpr const char* kUpdateKey = "update";

// Base colour plus variance can leave the 0 to 1 range, as 0.9 + 0.3 does, so colours are clamped
// at emission and again after each step.
Color4F clampColor(Color4F c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}

// A whole number of the file within [low, high]; NaN reads as low. Converting a value outside the
// target type's range would be undefined.
template <class Int>
Int clampedWhole(double value, Int low, Int high) {
    // Written as a negated comparison because every comparison with NaN is false, which sends NaN
    // down this branch too. With a low of 0, -3 gives 0, while 250.7 passes on and is truncated to
    // 250.
    if (!(value > static_cast<double>(low))) {
        return low;
    }
    return value >= static_cast<double>(high) ? high : static_cast<Int>(value);
}

float radians(float degrees) {
    return degrees * static_cast<float>(std::numbers::pi) / 180.0f;
}

}  // namespace

// Null when the file yields no dictionary. The file's own folder is passed on so that a relative
// texture name is looked up beside it.
RefPtr<ParticleSystemQuad> ParticleSystemQuad::create(const std::string& plist) {
    const auto dict = PropertyList::parseFile(plist);
    if (!dict || !dict->isDict()) {
        return nullptr;
    }
    return createWithDictionary(*dict, std::filesystem::path(plist).parent_path().string());
}

RefPtr<ParticleSystemQuad> ParticleSystemQuad::createWithDictionary(const PropertyList& dict,
                                                                    const std::string& folder) {
    if (!dict.isDict()) {
        return nullptr;
    }
    RefPtr<ParticleSystemQuad> system = make<ParticleSystemQuad>();
    system->configure(dict, folder);
    return system;
}

ParticleSystemQuad::ParticleSystemQuad() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void ParticleSystemQuad::configure(const PropertyList& d, const std::string& folder) {
    // A missing key reads as 0, so a dictionary without a duration describes a system that stops
    // emitting at the end of its first update.
    const auto num = [&d](const char* key) { return static_cast<float>(d.numberFor(key, 0.0)); };
    maxParticles_ = clampedWhole(d.numberFor("maxParticles", 0.0), 0, kMaxParticles);
    duration_ = num("duration");
    life_ = num("particleLifespan");
    lifeVar_ = num("particleLifespanVariance");
    angle_ = num("angle");
    angleVar_ = num("angleVariance");
    speed_ = num("speed");
    speedVar_ = num("speedVariance");
    gravity_ = {num("gravityx"), num("gravityy")};
    radialAccel_ = num("radialAcceleration");
    radialAccelVar_ = num("radialAccelVariance");
    tangentialAccel_ = num("tangentialAcceleration");
    tangentialAccelVar_ = num("tangentialAccelVariance");
    positionVar_ = {num("sourcePositionVariancex"), num("sourcePositionVariancey")};
    startSize_ = num("startParticleSize");
    startSizeVar_ = num("startParticleSizeVariance");
    endSize_ = num("finishParticleSize");
    endSizeVar_ = num("finishParticleSizeVariance");
    startSpin_ = num("rotationStart");
    startSpinVar_ = num("rotationStartVariance");
    endSpin_ = num("rotationEnd");
    endSpinVar_ = num("rotationEndVariance");
    const auto color = [&num](const std::string& prefix) {
        return Color4F{num((prefix + "Red").c_str()), num((prefix + "Green").c_str()),
                       num((prefix + "Blue").c_str()), num((prefix + "Alpha").c_str())};
    };
    startColor_ = color("startColor");
    startColorVar_ = color("startColorVariance");
    endColor_ = color("finishColor");
    endColorVar_ = color("finishColorVariance");
    // Spreads the pool over one mean lifespan: 100 particles living 2 seconds give 50 per second.
    // A lifespan of zero or less gives rate 0, and update then emits nothing.
    emissionRate_ = life_ > 0.0f ? static_cast<float>(maxParticles_) / life_ : 0.0f;
    const auto blendFactor = [&d](const char* key) {
        return clampedWhole(d.numberFor(key, 0.0), std::uint32_t{0},
                            std::numeric_limits<std::uint32_t>::max());
    };
    const std::uint32_t src = blendFactor("blendFuncSource");
    const std::uint32_t dst = blendFactor("blendFuncDestination");
    // Both missing (zero) would draw nothing at all: take the normal blend then.
    blend_ = src == 0 && dst == 0 ? BlendFunc::alphaNonPremultiplied() : BlendFunc{src, dst};
    const std::string textureName = d.stringFor("textureFileName");
    if (!textureName.empty()) {
        const std::filesystem::path path = std::filesystem::path(textureName).is_absolute()
                                               ? std::filesystem::path(textureName)
                                               : std::filesystem::path(folder) / textureName;
        texture_ = RefPtr<Texture2D>(TextureCache::shared().addImage(path.string()));
    }
}

// Maps a raw draw of 0 to -1 and one of 4294967295 to 1, so base + variance * spread() covers base
// minus variance to base plus variance.
float ParticleSystemQuad::spread() {
    // Built from raw draws so the sequence is the same with every standard library.
    return static_cast<float>(static_cast<double>(random_()) / 4294967295.0 * 2.0 - 1.0);
}

// Each spread() call consumes a random draw, so reordering, adding or removing calls here changes
// every later particle of a given random sequence.
void ParticleSystemQuad::emitOne() {
    Particle p;
    p.timeToLive = std::max(0.0, static_cast<double>(life_ + lifeVar_ * spread()));
    p.position = {positionVar_.x * spread(), positionVar_.y * spread()};
    const float angle = radians(angle_ + angleVar_ * spread());
    const float speed = speed_ + speedVar_ * spread();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = radialAccel_ + radialAccelVar_ * spread();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * spread();
    // Named locals keep the draws in red, green, blue, alpha order whatever the return expression
    // looks like.
    const auto varied = [this](const Color4F& base, const Color4F& var) {
        const float r = base.r + var.r * spread();
        const float g = base.g + var.g * spread();
        const float b = base.b + var.b * spread();
        const float a = base.a + var.a * spread();
        return clampColor({r, g, b, a});
    };
    const Color4F start = varied(startColor_, startColorVar_);
    const Color4F end = varied(endColor_, endColorVar_);
    const float startSize = std::max(0.0f, startSize_ + startSizeVar_ * spread());
    // An end size of exactly -1 means the particle keeps its start size; no random draw is used up
    // in that case.
    const float endSize = endSize_ == -1.0f ? startSize : std::max(0.0f, endSize_ + endSizeVar_ * spread());
    const float startSpin = startSpin_ + startSpinVar_ * spread();
    const float endSpin = endSpin_ + endSpinVar_ * spread();
    const float life = static_cast<float>(p.timeToLive);
    // Turns total changes into changes per second: red going from 1 to 0 over 2 seconds gives
    // -0.5. A zero lifespan gets zero rates instead of a division by zero.
    const float inv = life > 0.0f ? 1.0f / life : 0.0f;
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * inv;
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;
    particles_.push_back(p);
}

void ParticleSystemQuad::update(float dt) {
    // Removal from the parent at the end may release the last other reference, so this one holds
    // the node until the function returns.
    RefPtr<Node> keep(this);
    const double step = static_cast<double>(dt);
    if (active_ && emissionRate_ > 0.0f) {
        // Fractions of a particle carry over between frames: at 50 per second and a step of 0.016,
        // the first frame reaches 0.8 and emits nothing, the second reaches 1.6, emits one and
        // keeps 0.6.
        emitDebt_ += static_cast<double>(emissionRate_) * step;
        while (emitDebt_ >= 1.0 - kEpsilon && particles_.size() < static_cast<std::size_t>(maxParticles_)) {
            emitOne();
            emitDebt_ -= 1.0;
        }
        // No credit builds up while the pool is full.
        emitDebt_ = std::min(emitDebt_, 1.0);
    }
    // The living particles move up over the dead ones in one pass, keeping their order.
    std::size_t living = 0;
    // Particles emitted just above are aged and moved by the full step as well.
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= step;
        if (p.timeToLive <= kEpsilon) {
            continue;
        }
        Vec2 radial;
        // A particle exactly at the origin has no direction, and dividing by its zero length must
        // be avoided; only gravity accelerates it.
        if (p.position.x != 0.0f || p.position.y != 0.0f) {
            radial = p.position / p.position.length();
        }
        // The radial direction turned a quarter counterclockwise: at (3, 4) radial is (0.6, 0.8)
        // and tangential is (-0.8, 0.6).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        // Velocity changes first, so the move on the next line already uses the new speed.
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        p.color = clampColor({p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                              p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt});
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (living != i) {
            particles_[living] = p;
        }
        ++living;
    }
    particles_.resize(living);
    if (active_) {
        elapsed_ += step;
        // A negative duration emits until stopSystem is called.
        if (duration_ >= 0.0f && elapsed_ >= static_cast<double>(duration_) - kEpsilon) {
            stopSystem();
        }
    }
    // Checked after the stop above, so a system that ends with no particles left can go in the
    // same update.
    if (!active_ && particles_.empty() && autoRemove_ && getParent() != nullptr) {
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystemQuad::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0.0;
    emitDebt_ = 0.0;
}

void ParticleSystemQuad::stopSystem() {
    active_ = false;
    elapsed_ = static_cast<double>(duration_);
    emitDebt_ = 0.0;
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    // Guards against a second entry under the same key, which would advance the particles twice
    // per frame.
    if (!isScheduled(kUpdateKey)) {
        schedule([this](float dt) { update(dt); }, kUpdateKey);
    }
}

void ParticleSystemQuad::onExit() {
    unschedule(kUpdateKey);
    Node::onExit();
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (particles_.empty()) {
        return;
    }
    const Color4B node = displayedColor4B(*this);
    const std::array<Vec2, 4> uv = {Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)};
    QuadsCommand command;
    command.texture = texture_.get();
    command.blend = blend_;
    command.program = GLProgram::positionTextureColor();
    command.globalZ = getGlobalZOrder();
    command.quads.reserve(particles_.size());
    for (const Particle& p : particles_) {
        const Color4F c{p.color.r * node.r / 255.0f, p.color.g * node.g / 255.0f, p.color.b * node.b / 255.0f,
                        p.color.a * node.a / 255.0f};
        const float half = p.size / 2;
        // The square is built around the origin so that it turns about its own centre; the
        // particle's position is added after the rotation and the world transform comes last.
        Quad quad = makeQuad(Rect(-half, -half, p.size, p.size), uv, c.toColor4B());
        // Clockwise rotation on screen, about the particle's centre.
        const float r = -radians(p.rotation);
        const float cs = std::cos(r);
        const float sn = std::sin(r);
        for (Vertex& v : quad.vertices) {
            const Vec2 q = v.position;
            v.position = worldTransform.apply(Vec2(q.x * cs - q.y * sn, q.x * sn + q.y * cs) + p.position);
        }
        command.quads.push_back(quad);
    }
    renderer.submit(std::move(command));
}

}  // namespace qm
