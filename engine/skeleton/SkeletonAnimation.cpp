/*
 * Shows an animated skeleton as a scene node whose time moves on only on demand. catchUp()
 * compares the scheduler's elapsed time with playedUpTo_ and plays the difference; posed() then
 * recomputes the bones if poseStale_ says they are out of date. Code that reads bones calls
 * posed() first, and code that changes tracks calls catchUp() first, so that past time goes to the
 * animations that were playing then. Drawing turns the posed slots into quads and batches them by
 * atlas page.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"

namespace qm {

namespace {

// Multiplies two channels as fractions of 255, rounding down: 255 leaves the other value
// unchanged, and 200 with 128 gives 100.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(a) * static_cast<unsigned>(b) / 255u);
}

}  // namespace

RefPtr<SkeletonAnimation> SkeletonAnimation::createWithData(SkeletonData* data, bool ownsData) {
    if (data == nullptr) {
        return nullptr;
    }
    return make<SkeletonAnimation>(data, ownsData);
}

// Gives null when either the atlas or the skeleton file can't be read.
RefPtr<SkeletonAnimation> SkeletonAnimation::createWithJsonFile(const std::string& json,
                                                                const std::string& atlas, float scale) {
    RefPtr<SkeletonAtlas> pages = SkeletonAtlas::createFromFile(atlas);
    if (!pages) {
        return nullptr;
    }
    SkeletonJson reader(AtlasAttachmentLoader::create(pages.get()).get());
    reader.setScale(scale);
    RefPtr<SkeletonData> data = reader.readSkeletonDataFile(json);
    return data ? createWithData(data.get(), true) : nullptr;
}

namespace {

double elapsed() {
    return Director::getInstance().getScheduler().getElapsed();
}

}  // namespace

// Lets a track entry bring its node up to date. Entries are reference-counted and can outlive the
// node, so the node pointer is cleared by the node's destructor and checked before use. It is a
// plain pointer because the node owns the clock, and an owning one would keep both alive for good.
class SkeletonAnimation::Clock : public TrackClock {
public:
    explicit Clock(const SkeletonAnimation* node) : node_(node) {}
    void catchUp() override {
        if (node_ != nullptr) {
            node_->catchUp();
        }
    }
    void forget() { node_ = nullptr; }

private:
    const SkeletonAnimation* node_;
};

SkeletonAnimation::SkeletonAnimation(SkeletonData* data, bool ownsData)
    : skeleton_(data),
      state_(AnimationStateData::create(data).get()),
      ownsData_(ownsData),
      playedUpTo_(elapsed()),
      clock_(make<Clock>(this)) {
    // Must come before the first animation is set, since entries copy the state's clock when they
    // are made.
    state_.setClock(clock_.get());
}

SkeletonAnimation::~SkeletonAnimation() {
    // Entries held elsewhere keep the time they had.
    clock_->forget();
}

// Plays the time since the last call in one step: from 10.0 to 10.5 at a timeScale_ of 2, the
// state advances by 1 second. Does nothing once cleanup() has cleared playing_.
void SkeletonAnimation::catchUp() const {
    if (!playing_) {
        return;
    }
    const double now = elapsed();
    if (now > playedUpTo_) {
        state_.update(static_cast<float>((now - playedUpTo_) * static_cast<double>(timeScale_)));
        poseStale_ = true;
    }
    // Also set when the clock has gone back, as after resetElapsed(), so that playing goes on from
    // the new time instead of waiting for the old one to be reached again.
    playedUpTo_ = now;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    // A cleanup stopped the animations; a node that comes back plays on from now.
    if (!playing_) {
        // Time spent stopped is skipped. If playing_ was still set, playedUpTo_ stays, and the
        // next catch-up plays the time in between.
        playing_ = true;
        playedUpTo_ = elapsed();
    }
}

void SkeletonAnimation::cleanup() {
    // Must run before playing_ is cleared, or the time up to now would be lost.
    catchUp();
    playing_ = false;
    Node::cleanup();
}

bool SkeletonAnimation::setAnimationStateData(AnimationStateData* stateData) {
    // Timelines address bones by index, so they fit only the skeleton data they were read with.
    if (stateData == nullptr || stateData->getSkeletonData() != skeleton_.getData()) {
        log("### SkeletonAnimation: animation state data of another skeleton refused ###");
        return false;
    }
    // The new state starts without tracks and without a clock, so the clock is set again.
    state_ = AnimationState(stateData);
    state_.setClock(clock_.get());
    pose();
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    // Without this the new entry would also receive the time before it was set: last caught up at
    // 3.0 and set at 5.0, it would start 2 seconds in.
    catchUp();
    TrackEntry* entry = state_.setAnimation(track, name, loop);
    if (entry != nullptr) {
        pose();
    }
    return entry;
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    // The state works out the start point from the time the last entry has played, and may first
    // have to hand on to a queued one, so its time must be current.
    catchUp();
    TrackEntry* entry = state_.addAnimation(track, name, loop, delay);
    if (entry != nullptr) {
        pose();
    }
    return entry;
}

void SkeletonAnimation::clearTracks() {
    catchUp();
    state_.clearTracks();
    pose();
}

void SkeletonAnimation::clearTrack(int track) {
    catchUp();
    state_.clearTrack(track);
    pose();
}

const SkeletonClip* SkeletonAnimation::findAnimation(const std::string& name) const {
    return skeleton_.getData()->findAnimation(name);
}

// Adds dt on top of the clock's time without moving playedUpTo_, so a later catch-up still plays
// the clock's own time in full.
void SkeletonAnimation::update(float dt) {
    catchUp();
    state_.update(dt * timeScale_);
    pose();
}

void SkeletonAnimation::posed() const {
    catchUp();
    // Several queries at the same time share one apply().
    if (poseStale_) {
        state_.apply(skeleton_);
        poseStale_ = false;
    }
}

std::optional<AffineTransform> SkeletonAnimation::getBoneWorldTransform(const std::string& bone) const {
    const int index = skeleton_.getData()->findBoneIndex(bone);
    if (index < 0) {
        return std::nullopt;
    }
    // Looked up before posing, so an unknown name costs no pose. The product takes bone space to
    // skeleton space, then to world space.
    posed();
    return getNodeToWorldTransform() * skeleton_.getBones()[static_cast<std::size_t>(index)].world;
}

Rect SkeletonAnimation::getBoundingBox() const {
    posed();
    const Rect bounds = skeleton_.getBounds();
    return getNodeToParentTransform().applyToRect(bounds);
}

std::vector<SkeletonQuad> SkeletonAnimation::getQuads(const AffineTransform& transform) const {
    posed();
    const SkeletonData& data = *skeleton_.getData();
    std::vector<SkeletonQuad> quads;
    quads.reserve(data.slots.size());
    const Color3B tint = getDisplayedColor();
    const std::uint8_t opacity = getDisplayedOpacity();
    for (std::size_t i = 0; i < data.slots.size(); ++i) {
        const SlotData& slot = data.slots[i];
        SkeletonQuad quad;
        const std::array<Vec2, 4> corners = skeleton_.slotQuad(i);
        for (std::size_t k = 0; k < 4; ++k) {
            quad.positions[k] = transform.apply(corners[k]);
        }
        const AtlasRegion& r = slot.region;
        // In the order of the corners from slotQuad(), bottom-left first; the bottom edge takes
        // v2.
        quad.uvs = {Vec2(r.u, r.v2), Vec2(r.u2, r.v2), Vec2(r.u2, r.v), Vec2(r.u, r.v)};
        quad.color = {multiply(slot.color.r, tint.r), multiply(slot.color.g, tint.g),
                      multiply(slot.color.b, tint.b), multiply(slot.color.a, opacity)};
        quad.page = r.page;
        const AtlasPage* page = data.atlas ? data.atlas->getPage(r.page) : nullptr;
        quad.pagePath = page != nullptr ? page->path : std::string();
        quad.texture = page != nullptr ? page->texture.get() : nullptr;
        quads.push_back(std::move(quad));
    }
    return quads;
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    // One quad per slot, in slot order; neighbouring slots on the same page share a command. A page
    // without a texture draws its quads in the vertex colour.
    std::vector<SkeletonQuad> quads = getQuads(worldTransform);
    QuadsCommand command;
    command.blend = BlendFunc::alphaNonPremultiplied();
    command.globalZ = getGlobalZOrder();
    int page = quads.empty() ? 0 : quads.front().page;
    for (const SkeletonQuad& quad : quads) {
        // Sends the batch when the page changes, keeping slot order: pages 0, 0, 1, 0 make three
        // commands. The texture is set only afterwards, or the old batch would go out with the new
        // page's.
        if (quad.page != page && !command.quads.empty()) {
            renderer.submit(command);
            command.quads.clear();
        }
        page = quad.page;
        command.texture = quad.texture;
        Quad out;
        // Ours run counter-clockwise from the bottom-left; the renderer's are a triangle strip.
        constexpr std::size_t kOrder[4] = {0, 1, 3, 2};
        for (std::size_t k = 0; k < 4; ++k) {
            out.vertices[k] = {quad.positions[kOrder[k]], quad.color, quad.uvs[kOrder[k]]};
        }
        command.quads.push_back(out);
    }
    // The last batch has no page change after it to send it.
    renderer.submit(std::move(command));
}

}  // namespace qm
