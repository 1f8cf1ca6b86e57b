/*
 * Opens an SDL window with a GL context and renderer, then turns window events and 60 Hz frames
 * into calls on the Director and the application. The order is open, launch, run; run repeats
 * step, which drains the events, waits for the pacer and runs one frame, and run then swaps the
 * buffers. The quit flag is the one way out of the loop: events, the frame callback and outside
 * requests set it, and the next step acts on it. Whether a frame runs depends on the Director
 * animating, while the background flag filters repeated window events and new touches. Teardown
 * also copes with an open that stopped halfway.
 */
#include "engine/app/sdl/DesktopRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/app/FrameStep.h"
#include "engine/app/GLView.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"

namespace qm {

namespace {

// A window taller than this share of the usable screen is shrunk to it.
constexpr float kScreenShare = 0.9f;
// How long a pass waits for events while the application is in the background, in milliseconds.
constexpr int kBackgroundWaitMs = 50;

// A variable set to the empty string counts as not set.
bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// SDL reads these when the window and context are created, so they have to be set before both. The
// sample count also decides the multisample buffer: 4 samples ask for 1 buffer, 0 samples for
// none.
void setColourAttributes(const GLContextAttrs& attrs) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attrs.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attrs.multisamplingCount);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Sets the profile and both version numbers together, so a second call fully replaces the request
// of the first.
void requestProfile(GLDialect dialect) {
    if (dialect == GLDialect::ES_300) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
}

}  // namespace

// The pacer is built from settings_, not from the parameter, which has been moved from by then.
// This relies on settings_ being declared before pacer_ in the class, since members are
// initialised in that order.
DesktopRunner::DesktopRunner(ApplicationDelegate& application, DesktopWindowSettings settings)
    : application_(application),
      settings_(std::move(settings)),
      pacer_(settings_.time != nullptr ? *settings_.time : FramePacer::steadyClock(), kFramesPerSecond) {}

DesktopRunner::~DesktopRunner() {
    shutDown();
}

// Works in stages and returns at the first that fails, leaving what was already made in the
// members for shutDown() to release. renderer_ is set only when the context works, and launch()
// and step() take it as the sign that open() succeeded.
bool DesktopRunner::open(std::string& error, bool& noDisplay) {
    noDisplay = false;
    application_.initGLContextAttrs();
    // With no display named, SDL's probing finds nothing to show a window on (and its probes print
    // noise of their own), so it is not asked.
    const bool displayNamed = envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || envSet("SDL_VIDEODRIVER");
    const bool started = displayNamed && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Kept even when the driver is turned down below, so that shutDown() still closes the video
    // subsystem.
    videoStarted_ = started;
    // Without a display SDL may fall back to a driver that shows nothing; only take one of those
    // when asked for by name (SDL_VIDEODRIVER=offscreen, as the window tests may).
    const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool invisible =
        driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!started || (invisible && !envSet("SDL_VIDEODRIVER"))) {
        noDisplay = true;
        if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
            error = "no display found (DISPLAY is not set)";
        } else {
            error = std::string("no display found (") + SDL_GetError() + ")";
        }
        return false;
    }

    int width = std::max(settings_.width, 1);
    int height = std::max(settings_.height, 1);
    SDL_Rect usable{};
    // One factor scales both sides, so the shape is kept, and the 1.0 stops a small window from
    // growing. A 450 x 800 window on a usable area of 1366 x 728 gets 0.9 * 728 / 800 = 0.819 and
    // opens at 369 x 655. If the bounds cannot be read, the requested size stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        const float fit =
            std::min({1.0f, kScreenShare * static_cast<float>(usable.h) / static_cast<float>(height),
                      kScreenShare * static_cast<float>(usable.w) / static_cast<float>(width)});
        width = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * fit)));
        height = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * fit)));
    }

    setColourAttributes(GLView::getGLContextAttrs());
    // ES 3.0 first; a desktop 3.3 core context takes the same shaders with another version line.
    // QM_GL_PROFILE=core skips the ES attempt.
    const char* profile = std::getenv("QM_GL_PROFILE");
    const bool coreOnly = profile != nullptr && std::strcmp(profile, "core") == 0;
    GLDialect dialect = coreOnly ? GLDialect::CORE_330 : GLDialect::ES_300;
    requestProfile(dialect);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (settings_.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (window_ == nullptr) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    // The window is kept for the second attempt; only the requested profile changes. The dialect
    // has to change with it, because the renderer is created for whichever context was obtained.
    if (context_ == nullptr && dialect == GLDialect::ES_300) {
        log("OpenGL ES 3.0 is not offered (%s); trying a 3.3 core context", SDL_GetError());
        dialect = GLDialect::CORE_330;
        requestProfile(dialect);
        context_ = SDL_GL_CreateContext(window_);
    }
    if (context_ == nullptr) {
        error = std::string("cannot create an OpenGL context (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Unpaced runs also turn off the wait for the display's refresh, which would otherwise hold
    // each swap back.
    SDL_GL_SetSwapInterval(settings_.paced ? 1 : 0);
    renderer_ = GLRenderer::create(dialect);
    if (!renderer_) {
        error = "the OpenGL context cannot compile the engine's shaders";
        return false;
    }
    log("window %d x %d, OpenGL %s", width, height, dialect == GLDialect::ES_300 ? "ES 3.0" : "3.3 core");

    GLView::setCurrent(GLView::create(settings_.title, getDrawableSize()));
    Director::getInstance().setRenderer(renderer_.get());
    // Time spent opening the window must not count as lateness, so the first frame is due at once.
    pacer_.restart();
    return true;
}

bool DesktopRunner::launch() {
    if (!renderer_) {
        return false;
    }
    joinInputToFrames(Director::getInstance());
    return application_.applicationDidFinishLaunching();
}

// A callback that returns false does not cut its frame short: the buffers are still swapped, and
// the next step() sees the flag, flushes the settings and ends the loop. The count is taken from
// frames_ at entry, so frames of an earlier run are left out.
std::uint64_t DesktopRunner::run(const FrameCallback& onFrame) {
    const std::uint64_t start = frames_;
    bool drew = false;
    while (step(drew)) {
        if (drew && onFrame && !onFrame(*this)) {
            quit_ = true;
        }
        // A background pass draws nothing, so there is nothing new to swap in.
        if (drew) {
            SDL_GL_SwapWindow(window_);
        }
    }
    return frames_ - start;
}

bool DesktopRunner::step(bool& drew) {
    drew = false;
    if (window_ == nullptr || !renderer_) {
        return false;
    }
    SDL_Event event;
    // Stops at the event that asks to quit; later ones stay in the queue.
    while (!quit_ && SDL_PollEvent(&event) != 0) {
        handleEvent(event);
    }
    if (quit_) {
        SettingsStore::shared().flush();
        return false;
    }
    Director& director = Director::getInstance();
    if (!director.isAnimating()) {
        // Background: time passes on the wall clock, no frame runs.
        SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
        pacer_.restart();
        return true;
    }
    if (settings_.paced) {
        pacer_.waitForNextFrame();
    }
    // The context and renderer are set again for each frame, so one that other code made current
    // in between does not receive this frame's drawing.
    SDL_GL_MakeCurrent(window_, context_);
    director.setRenderer(renderer_.get());
    Clock& clock = Clock::shared();
    if (clock.isFixed()) {
        // A fixed wall clock moves on with the game time, second by second.
        const auto second = [](std::uint64_t frames) { return frames / kFramesPerSecond; };
        // Whole seconds are counted from the frame number, so no rounding adds up. With frames_ at
        // 59 this is 60 / 60 - 59 / 60 = 1 in integer division, so the clock moves just before the
        // 60th frame; with frames_ at 60 it is 0.
        const std::uint64_t whole = second(frames_ + 1) - second(frames_);
        if (whole > 0) {
            clock.advance(static_cast<std::int64_t>(whole));
        }
    }
    stepFrame(director, kFrameInterval);
    ++frames_;
    drew = true;
    return true;
}

// Turns SDL events into touches, back keys and state changes. touching_ ties a press to its moves
// and release, so motion without a press, or a release after a cancelled touch, is dropped.
void DesktopRunner::handleEvent(const SDL_Event& event) {
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    followDrawableSize();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press in the background is not taken, and since touching_ stays false its moves
            // and release are dropped too.
            if (event.button.button == SDL_BUTTON_LEFT && !background_) {
                touching_ = true;
                dispatcher.dispatchTouch(TouchPhase::BEGAN, kTouchId,
                                         windowToWorld(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (touching_) {
                dispatcher.dispatchTouch(TouchPhase::MOVED, kTouchId,
                                         windowToWorld(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && touching_) {
                touching_ = false;
                dispatcher.dispatchTouch(TouchPhase::ENDED, kTouchId,
                                         windowToWorld(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
            // Held keys repeat their down event; only the first is passed on, so one press gives
            // one down and one up.
            if ((key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) &&
                event.key.repeat == 0) {
                dispatcher.dispatchKey(KeyCode::KEY_BACK, event.type == SDL_KEYDOWN);
            }
            break;
        }
        default:
            break;
    }
}

void DesktopRunner::enterBackground() {
    if (background_) {
        return;
    }
    // The release may never reach a hidden window, so the touch is ended here as cancelled, before
    // the application hears that it goes to the background.
    if (touching_) {
        touching_ = false;
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        Director::getInstance().getEventDispatcher().dispatchTouch(TouchPhase::CANCELLED, kTouchId,
                                                                   windowToWorld(x, y));
    }
    background_ = true;
    application_.applicationDidEnterBackground();
}

void DesktopRunner::enterForeground() {
    if (!background_) {
        return;
    }
    background_ = false;
    application_.applicationWillEnterForeground();
}

Size DesktopRunner::getDrawableSize() const {
    int w = 0;
    int h = 0;
    if (window_ != nullptr) {
        SDL_GL_GetDrawableSize(window_, &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

// SDL reports the mouse in window units while the Director is given framebuffer pixels, and the
// two differ on high-density screens. With a window 450 wide and a drawable 900 wide, x = 100
// becomes 200 before convertToGL. A window side of zero leaves that axis unscaled.
Vec2 DesktopRunner::windowToWorld(int x, int y) const {
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size drawable = getDrawableSize();
    const float sx = ww > 0 ? drawable.width / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? drawable.height / static_cast<float>(wh) : 1.0f;
    return Director::getInstance().convertToGL({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
}

void DesktopRunner::followDrawableSize() {
    const Size drawable = getDrawableSize();
    // An empty drawable has no usable shape, so the last good frame size stays.
    if (drawable.width <= 0 || drawable.height <= 0) {
        return;
    }
    if (GLView* view = GLView::current(); view != nullptr) {
        view->setFrameSize(drawable);
    } else {
        Director::getInstance().setFrameSize(drawable);
    }
}

// Releases in the reverse order of open(): the renderer while its context is current, then the
// context, the window and the video subsystem. Each part is checked and cleared, so a second call
// finds nothing to do.
void DesktopRunner::shutDown() {
    Director& director = Director::getInstance();
    if (renderer_) {
        // Another renderer may have been set since; only this runner's own is taken away.
        if (director.getRenderer() == renderer_.get()) {
            director.setRenderer(nullptr);
        }
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.reset();
    }
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

}  // namespace qm
