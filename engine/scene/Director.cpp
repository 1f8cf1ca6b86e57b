/*
 * Maps the design resolution onto the frame and runs the game one frame at a time. Changing either
 * size recomputes the two scales, and the visible area and both point conversions are worked out
 * from those on demand. mainLoop advances time before it draws, then walks a node list rebuilt
 * from the running scene on that frame. The scheduler, action manager and event dispatcher live as
 * long as the director: reset empties them in place, so references to them stay valid.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace qm {

// Held through a pointer so that the header needs only forward declarations. The constructor and
// destructor are defined below this struct because unique_ptr needs the complete type there.
struct Director::Services {
    Scheduler scheduler;
    ActionManager actionManager;
    EventDispatcher eventDispatcher;
};

Director& Director::getInstance() {
    // Never destroyed: nodes held by other statics may still be released at exit, and they
    // unregister themselves here.
    static Director* instance = new Director();
    return *instance;
}

Director::Director() : services_(std::make_unique<Services>()) {
    updateViewport();
}

Director::~Director() = default;

// --- view ----------------------------------------------------------------------------------------

void Director::setFrameSize(Size frameSize) {
    frameSize_ = frameSize;
    updateViewport();
}

void Director::setDesignResolutionSize(Size design, ResolutionPolicy policy) {
    designSize_ = design;
    policy_ = policy;
    updateViewport();
}

void Director::updateViewport() {
    // An empty size gives scales of 1, which avoids dividing by zero here and in the methods that
    // divide by the scales.
    if (designSize_.width <= 0.0f || designSize_.height <= 0.0f || frameSize_.width <= 0.0f ||
        frameSize_.height <= 0.0f) {
        scaleX_ = scaleY_ = 1.0f;
        return;
    }
    const float sx = frameSize_.width / designSize_.width;
    const float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::NO_BORDER:
            // The larger ratio covers both axes: a 720x1280 design on a 1080x2400 frame has ratios
            // 1.5 and 1.875, so both scales become 1.875 and the width is cropped.
            scaleX_ = scaleY_ = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            scaleX_ = scaleY_ = std::min(sx, sy);
            break;
        case ResolutionPolicy::EXACT_FIT:
            scaleX_ = sx;
            scaleY_ = sy;
            break;
    }
}

Size Director::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NO_BORDER) {
        return designSize_;
    }
    // With that 1.875 scale, 1080 / 1.875 = 576 of the 720 points across are visible, and all 1280
    // down; the visible origin is then x = (720 - 576) / 2 = 72.
    return {std::min(designSize_.width, frameSize_.width / scaleX_),
            std::min(designSize_.height, frameSize_.height / scaleY_)};
}

Vec2 Director::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
}

namespace {

// Bottom-left corner of the design frame in frame pixels, from the bottom-left of the frame.
Vec2 viewportOrigin(Size frame, Size design, float scaleX, float scaleY) {
    // Negative on a cropped axis: (1080 - 720 * 1.875) / 2 = -135, so frame x 0 converts to world
    // x 135 / 1.875 = 72, the visible origin.
    return {(frame.width - design.width * scaleX) / 2, (frame.height - design.height * scaleY) / 2};
}

}  // namespace

Vec2 Director::convertToGL(Vec2 framePoint) const {
    const Vec2 o = viewportOrigin(frameSize_, designSize_, scaleX_, scaleY_);
    return {(framePoint.x - o.x) / scaleX_, (frameSize_.height - framePoint.y - o.y) / scaleY_};
}

Vec2 Director::convertToFrame(Vec2 worldPoint) const {
    const Vec2 o = viewportOrigin(frameSize_, designSize_, scaleX_, scaleY_);
    return {worldPoint.x * scaleX_ + o.x, frameSize_.height - (worldPoint.y * scaleY_ + o.y)};
}

// --- loop ----------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr || scene == runningScene_.get()) {
        return;
    }
    // The local reference keeps the outgoing scene alive until this method returns, after the new
    // scene has entered.
    RefPtr<Scene> old = std::move(runningScene_);
    if (old) {
        old->onExit();
        old->cleanup();
    }
    runningScene_ = RefPtr<Scene>(scene);
    scene->onEnter();
}

void Director::mainLoop(float dt) {
    ++totalFrames_;
    totalTime_ += static_cast<double>(dt);
    Scheduler& scheduler = getScheduler();
    // Actions get dt already multiplied by the time scale, while the scheduler and the total time
    // take it unscaled.
    getActionManager().update(dt * scheduler.getTimeScale());
    scheduler.update(dt);
    if (renderer_ == nullptr) {
        return;
    }
    // Must come before the draw order and world transforms are read, and is skipped along with
    // drawing when no renderer is set.
    scheduler.poseForDrawing();
    renderer_->beginFrame();
    for (Node* node : drawOrder()) {
        const AffineTransform world = node->getNodeToWorldTransform();
        renderer_->willDraw(*node, world);
        node->draw(*renderer_, world);
    }
    renderer_->endFrame();
}

namespace {

std::vector<Node*> sceneOrder(Node* scene, bool throughSelfDrawn) {
    std::vector<Node*> nodes;
    if (scene != nullptr) {
        scene->collectInSceneOrder(nodes, throughSelfDrawn);
    }
    // Stability matters: nodes with equal global z keep the scene-graph order they were collected
    // in.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) {
        return a->getGlobalZOrder() < b->getGlobalZOrder();
    });
    return nodes;
}

}  // namespace

std::vector<Node*> Director::drawOrder() const {
    return sceneOrder(runningScene_.get(), false);
}

std::vector<Node*> Director::inputOrder() const {
    return sceneOrder(runningScene_.get(), true);
}

Scheduler& Director::getScheduler() {
    return services_->scheduler;
}

ActionManager& Director::getActionManager() {
    return services_->actionManager;
}

EventDispatcher& Director::getEventDispatcher() {
    return services_->eventDispatcher;
}

void Director::reset() {
    // The view (frame, design resolution, policy) belongs to the application's view and stays.
    RefPtr<Scene> old = std::move(runningScene_);
    if (old) {
        old->onExit();
        old->cleanup();
    }
    // Released before the services are emptied, so whatever the scene's teardown leaves in them is
    // cleared too.
    old.reset();
    services_->scheduler.unscheduleAll();
    services_->scheduler.setTimeScale(1.0f);
    services_->scheduler.resetElapsed();
    services_->actionManager.removeAllActions();
    services_->eventDispatcher.removeAllListeners();
    renderer_ = nullptr;
    totalFrames_ = 0;
    totalTime_ = 0.0;
    animating_ = true;
}

}  // namespace qm
