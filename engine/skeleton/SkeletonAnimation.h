#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace qm {

// What one slot draws: its region's quad in the space asked for.
struct SkeletonQuad {
    std::array<Vec2, 4> positions;  // bottom-left, bottom-right, top-right, top-left
    std::array<Vec2, 4> uvs;        // texture coordinates of the same corners (v down)
    Color4B color;                  // slot colour times the node's displayed colour and opacity
    int page = 0;                   // page of the skeleton's atlas
    std::string pagePath;
    const Texture2D* texture = nullptr;  // the page's texture; none while unbound
};

// A node that poses and plays a skeleton. The skeleton's origin is the node's origin: the content
// size stays zero, so the anchor point does not move it. The animations play on the scheduler's
// elapsed time, from creation on, stopped by a cleanup and playing again once the node re-enters a
// scene. Nothing runs between frames: the tracks are advanced to the elapsed time when something
// asks (the pose, a track entry's time, a change of the tracks), and the skeleton is posed only
// when something looks at the pose (drawing, bounds, bones, the skeleton itself), so a node that
// is not drawn costs nothing a frame.
class SkeletonAnimation : public Node {
public:
    // None for null data. The node holds a reference to the data in either case, so shared data
    // outlives every node made from it; `ownsData` tells whether the node is its only user.
    static RefPtr<SkeletonAnimation> createWithData(SkeletonData* data, bool ownsData = false);
    // Reads the atlas and the skeleton (full paths or names under the asset root) for this node
    // alone; none with a log line when either fails.
    static RefPtr<SkeletonAnimation> createWithJsonFile(const std::string& json, const std::string& atlas,
                                                        float scale = 1.0f);

    SkeletonData* getSkeletonData() const { return skeleton_.getData(); }
    bool ownsSkeletonData() const { return ownsData_; }
    ~SkeletonAnimation() override;

    // Posed as of now.
    Skeleton& getSkeleton() {
        posed();
        return skeleton_;
    }
    const Skeleton& getSkeleton() const {
        posed();
        return skeleton_;
    }
    // The tracks may be changed through it, so the pose is taken again on the next look.
    AnimationState& getState() {
        catchUp();
        poseStale_ = true;
        return state_;
    }

    // Replaces the mix durations; state data made for another skeleton is refused (false, log
    // line). The tracks start empty again.
    bool setAnimationStateData(AnimationStateData* stateData);
    AnimationStateData* getAnimationStateData() const { return state_.getData(); }

    // As AnimationState; the pose follows at once.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    TrackEntry* getCurrent(int track = 0) const {
        catchUp();
        return state_.getCurrent(track);
    }
    void clearTracks();
    void clearTrack(int track);
    const SkeletonClip* findAnimation(const std::string& name) const;

    // Advances the tracks by dt times the time scale, beyond the elapsed time; the pose follows on
    // the next look.
    virtual void update(float dt);
    // Applies from now on; the time before plays at the scale it had.
    void setTimeScale(float scale) {
        catchUp();
        timeScale_ = scale;
    }
    float getTimeScale() const { return timeScale_; }

    // World transforms of the bones (node space times bone space); none for an unknown bone.
    std::optional<AffineTransform> getBoneWorldTransform(const std::string& bone) const;
    // The slots' region quads as posed now, in the parent's space.
    Rect getBoundingBox() const override;
    // The quads of every slot, in slot order, through `transform` (node space to the target space).
    std::vector<SkeletonQuad> getQuads(const AffineTransform& transform) const;

    void onEnter() override;
    void cleanup() override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    SkeletonAnimation(SkeletonData* data, bool ownsData);
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

private:
    class Clock;

    // Brings the tracks up to the scheduler's elapsed time while the node plays.
    void catchUp() const;
    // The tracks changed: the pose is taken again when next looked at.
    void pose() { poseStale_ = true; }
    // Applies the tracks to the skeleton when they changed since it was last posed.
    void posed() const;

    mutable Skeleton skeleton_;
    mutable bool poseStale_ = true;
    mutable AnimationState state_;
    bool ownsData_;
    float timeScale_ = 1.0f;
    bool playing_ = true;
    mutable double playedUpTo_;  // the elapsed time the tracks stand at
    RefPtr<Clock> clock_;
};

}  // namespace qm
