#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace qm {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
    // Fills the screen and keeps the aspect ratio; what overflows the frame is cropped.
    NO_BORDER,
    // Fits the whole design inside the frame; may leave borders.
    SHOW_ALL,
    EXACT_FIT,
};

// The frame loop. One per process, never destroyed. Each frame: the actions advance, then the
// scheduled callbacks run in scheduling order, then, if a renderer is set, every node of drawOrder()
// is drawn through it with its world transform.
class Director {
public:
    static Director& getInstance();

    // --- view ------------------------------------------------------------------------------------
    // Frame size: the window or screen in pixels.
    void setFrameSize(Size frameSize);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(Size design, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    // The part of the design frame that is on screen, in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Points per pixel scale factors of the design onto the frame.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Frame pixel (origin top-left, y down) to world point (origin bottom-left, y up).
    Vec2 convertToGL(Vec2 framePoint) const;
    Vec2 convertToFrame(Vec2 worldPoint) const;
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }

    // --- loop ------------------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // Stops / restarts the render loop: while stopped, a runner does not call mainLoop (mainLoop
    // itself does not look at the flag).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One frame with the given dt in seconds: actions, then scheduled callbacks, then drawing.
    // Runners play it through stepFrame (engine/app/FrameStep.h), which commits what it saved.
    void mainLoop(float dt);
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    // Time advanced by mainLoop since the director was made or reset.
    double getTotalTime() const { return totalTime_; }

    // Visible nodes of the running scene in draw order: global z-order first (stable), then the
    // scene-graph order (children with negative local z before their parent, the rest after).
    std::vector<Node*> drawOrder() const;
    // The same order, but with the descendants of nodes that draw their children themselves (a
    // clipping node's content) in their places: the order in which touches find their nodes.
    std::vector<Node*> inputOrder() const;
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    Scheduler& getScheduler();
    ActionManager& getActionManager();
    EventDispatcher& getEventDispatcher();

    // Drops the running scene (exit and cleanup), every scheduled callback, action and listener, and
    // the renderer; frame count and time back to 0, animating again. The view (frame, design
    // resolution, policy, content scale) is kept: it belongs to the application's GL view.
    void reset();

private:
    Director();
    ~Director();
    void updateViewport();

    Size frameSize_{720, 1280};
    Size designSize_{720, 1280};
    ResolutionPolicy policy_ = ResolutionPolicy::NO_BORDER;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float contentScaleFactor_ = 1.0f;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    std::uint64_t totalFrames_ = 0;
    double totalTime_ = 0.0;
    RefPtr<Scene> runningScene_;
    Renderer* renderer_ = nullptr;
    struct Services;
    std::unique_ptr<Services> services_;
};

}  // namespace qm
