#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/sdl/FramePacer.h"
#include "engine/base/Geometry.h"

struct SDL_Window;
union SDL_Event;

namespace qm {

class GLRenderer;

// How the desktop window opens.
struct DesktopWindowSettings {
    std::string title = "Quillmarsh";
    // Window size in screen units; shrunk (keeping the aspect ratio) when the screen is smaller.
    int width = 450;
    int height = 800;
    bool resizable = true;
    // Frames follow the wall clock at 60 Hz; off, they run as fast as they draw (the game time is
    // the same either way: 1/60 s a frame).
    bool paced = true;
    // The clock the pacing follows; none: the steady clock. Must outlive the runner.
    FramePacer::TimeSource* time = nullptr;
};

// Runs an application in an SDL2 window with an OpenGL ES 3.0 context (a 3.3 core context where ES
// is not offered). Each frame: the window's events, then, unless the application is in the
// background, one Director frame of 1/60 s drawn by the GL renderer, then the frame callback, then
// the buffers swap.
//
// The mouse is the one touch (left button), delivered in world points; Escape and Backspace are
// the back key. Minimising or hiding the window sends the application to the background, restoring
// or showing it brings it back. Closing the window ends the run with the settings store flushed.
class DesktopRunner {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr float kFrameInterval = 1.0f / kFramesPerSecond;
    static constexpr int kTouchId = 0;

    // Called after each drawn frame, before the swap (the frame can be read back then). Returning
    // false ends the run.
    using FrameCallback = std::function<bool(DesktopRunner&)>;

    DesktopRunner(ApplicationDelegate& application, DesktopWindowSettings settings);
    ~DesktopRunner();
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    // Asks the application for its context bits, opens the window, its context and the renderer, and
    // makes the GL view current with the drawable size. False with the reason in `error`; when no
    // display exists `noDisplay` is set as well.
    bool open(std::string& error, bool& noDisplay);
    // Launches the application (after open); false when it refuses.
    bool launch();
    // Runs frames until the window closes or the callback says stop; returns the frames drawn.
    std::uint64_t run(const FrameCallback& onFrame = {});
    // One pass of the loop: events, then a frame unless in the background. False once the window
    // was closed. `drew` tells whether a frame ran.
    bool step(bool& drew);
    // Ends the run at the next pass.
    void requestQuit() { quit_ = true; }

    // Handles one window event as the loop would (public so tests can feed events).
    void handleEvent(const SDL_Event& event);

    GLRenderer* getRenderer() const { return renderer_.get(); }
    SDL_Window* getWindow() const { return window_; }
    bool isInBackground() const { return background_; }
    // Game time run so far: 1/60 s per frame drawn.
    double getVirtualTime() const { return static_cast<double>(frames_) / kFramesPerSecond; }
    std::uint64_t getFramesDrawn() const { return frames_; }
    // The drawable (framebuffer) size in pixels.
    Size getDrawableSize() const;
    // Window point (screen units, y down) to world point.
    Vec2 windowToWorld(int x, int y) const;

    void enterBackground();
    void enterForeground();

private:
    void followDrawableSize();
    void shutDown();

    ApplicationDelegate& application_;
    DesktopWindowSettings settings_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GLRenderer> renderer_;
    bool videoStarted_ = false;
    bool quit_ = false;
    bool background_ = false;
    bool touching_ = false;
    std::uint64_t frames_ = 0;
    FramePacer pacer_;
};

}  // namespace qm
