#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

namespace qm {

class GLRenderer;

// Runs an application on a canvas of a web page with a WebGL 2 context. The page's animation
// frames (the display's rate) drive the loop; the game advances in fixed steps of 1/60 s, as many
// as the time since the last animation frame holds (at most a few: a page that stalls is not made
// to catch up), and a frame that holds none draws nothing.
//
// The canvas drawing buffer follows the canvas's size on the page times the device pixel ratio.
// The left mouse button and the first finger on the canvas are the one touch, in world points;
// Escape and Backspace are the back key. A hidden page sends the application to the background and
// a visible one brings it back.
class WebRunner {
public:
    static constexpr float kFrameInterval = 1.0f / 60.0f;
    static constexpr int kTouchId = 0;
    static constexpr int kMaxStepsPerFrame = 4;

    // Called after each animation frame that ran game steps.
    using FrameCallback = std::function<void(WebRunner&)>;
    // Called after the application entered the background (true) or came back (false).
    using BackgroundCallback = std::function<void(bool background)>;

    WebRunner(ApplicationDelegate& application, std::string canvasSelector);
    ~WebRunner();
    WebRunner(const WebRunner&) = delete;
    WebRunner& operator=(const WebRunner&) = delete;

    // Asks the application for its context bits, makes the WebGL 2 context and the renderer, and
    // makes the GL view current with the canvas size. False with the reason in `error`.
    bool open(std::string& error);
    // Launches the application (after open); false when it refuses.
    bool launch();
    // Hands the loop to the page's animation frames and returns; the runner must outlive the page.
    void start(FrameCallback onFrame, BackgroundCallback onBackground);

    // One animation frame at the page's clock in milliseconds.
    void animationFrame(double nowMs);
    // Input as the page delivers it: canvas points in CSS pixels, y down.
    void touch(TouchPhase phase, double cssX, double cssY);
    void backKey(bool down);
    void setHidden(bool hidden);
    // Follows the canvas's size on the page.
    void followCanvasSize();

    GLRenderer* getRenderer() const { return renderer_.get(); }
    bool isInBackground() const { return background_; }
    bool isTouching() const { return touching_; }
    double getVirtualTime() const { return virtualTime_; }
    std::uint64_t getFramesDrawn() const { return frames_; }

private:
    void step();
    Vec2 canvasToWorld(double cssX, double cssY) const;
    void shutDown();

    ApplicationDelegate& application_;
    std::string canvas_;
    int context_ = 0;
    std::unique_ptr<GLRenderer> renderer_;
    FrameCallback onFrame_;
    BackgroundCallback onBackground_;
    bool background_ = false;
    bool touching_ = false;
    double lastFrameMs_ = -1.0;
    double pendingSeconds_ = 0.0;
    double virtualTime_ = 0.0;
    std::uint64_t frames_ = 0;
    Size cssSize_;
    Size canvasSize_;
};

}  // namespace qm
