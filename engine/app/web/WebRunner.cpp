/*
 * Runs the application in a browser canvas on WebGL 2, with the page calling in instead of a loop
 * of its own. Opening makes the context, renderer and view and hooks up the page's events;
 * launching starts the application, and starting hands the frames to the page. Each animation
 * frame adds its elapsed time to a store, and fixed steps are paid out of it, so game speed does
 * not follow the display's refresh rate. Mouse and finger events share one touch state, and page
 * visibility drives the background state.
 */
#include "engine/app/web/WebRunner.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/FrameStep.h"
#include "engine/app/GLView.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"

namespace qm {

namespace {

// A longer gap between animation frames (a stalled or throttled page) counts as this long.
constexpr double kLongestGapSeconds = 0.25;

WebRunner& runnerOf(void* userData) {
    return *static_cast<WebRunner*>(userData);
}

void onAnimationFrame(void* userData) {
    runnerOf(userData).animationFrame(emscripten_performance_now());
}

// Returning EM_TRUE tells the browser to skip its default action. Moves are exempt from the button
// test, since no button changes during a move; the runner drops those that come without a touch.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* userData) {
    WebRunner& runner = runnerOf(userData);
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        return EM_FALSE;
    }
    const double x = static_cast<double>(event->targetX);
    const double y = static_cast<double>(event->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            runner.touch(TouchPhase::BEGAN, x, y);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            runner.touch(TouchPhase::MOVED, x, y);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            runner.touch(TouchPhase::ENDED, x, y);
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

// Only the first finger down is followed; the others are ignored until it lifts.
class FingerTracker {
public:
    // An event lists all fingers, so those that did not change are skipped. If finger 5 is
    // followed and 7 comes down, 7 matches neither branch. When 5 lifts, 7 is still not picked up,
    // because only a new touch start can set finger_.
    EM_BOOL handle(WebRunner& runner, int type, const EmscriptenTouchEvent& event) {
        for (int i = 0; i < event.numTouches; ++i) {
            const EmscriptenTouchPoint& point = event.touches[i];
            if (!point.isChanged) {
                continue;
            }
            const double x = static_cast<double>(point.targetX);
            const double y = static_cast<double>(point.targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !runner.isTouching()) {
                finger_ = point.identifier;
                runner.touch(TouchPhase::BEGAN, x, y);
            } else if (runner.isTouching() && point.identifier == finger_) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    runner.touch(TouchPhase::MOVED, x, y);
                } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
                    runner.touch(TouchPhase::ENDED, x, y);
                } else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                    runner.touch(TouchPhase::CANCELLED, x, y);
                }
            }
        }
        // Handled here, so the page makes no mouse events of the same finger.
        return EM_TRUE;
    }

private:
    // Keeps its old value after a lift; handle() asks isTouching() before comparing with it.
    long finger_ = -1;
};

// The callback's user data already carries the runner, so the followed finger is remembered here
// between events.
FingerTracker& fingers() {
    static FingerTracker tracker;
    return tracker;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* userData) {
    return fingers().handle(runnerOf(userData), type, *event);
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* userData) {
    if (std::strcmp(event->key, "Escape") != 0 && std::strcmp(event->key, "Backspace") != 0) {
        return EM_FALSE;
    }
    // Repeats are not passed on, but they still return EM_TRUE below so the browser does not act
    // on them either.
    if (!event->repeat) {
        runnerOf(userData).backKey(type == EMSCRIPTEN_EVENT_KEYDOWN);
    }
    // Backspace would otherwise take the page back in some browsers.
    return EM_TRUE;
}

EM_BOOL onVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* userData) {
    runnerOf(userData).setHidden(event->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onResize(int /*type*/, const EmscriptenUiEvent* /*event*/, void* userData) {
    runnerOf(userData).followCanvasSize();
    return EM_FALSE;
}

}  // namespace

WebRunner::WebRunner(ApplicationDelegate& application, std::string canvasSelector)
    : application_(application), canvas_(std::move(canvasSelector)) {}

WebRunner::~WebRunner() {
    shutDown();
}

bool WebRunner::open(std::string& error) {
    application_.initGLContextAttrs();
    const GLContextAttrs bits = GLView::getGLContextAttrs();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // WebGL takes only a yes or no for each buffer, so any bit count above zero asks for it.
    attributes.alpha = bits.alphaBits > 0 ? EM_TRUE : EM_FALSE;
    attributes.depth = bits.depthBits > 0 ? EM_TRUE : EM_FALSE;
    attributes.stencil = bits.stencilBits > 0 ? EM_TRUE : EM_FALSE;
    attributes.antialias = bits.multisamplingCount > 0 ? EM_TRUE : EM_FALSE;
    // The frame is read back for screenshots after it is drawn, before the page shows it.
    attributes.preserveDrawingBuffer = EM_FALSE;
    context_ = emscripten_webgl_create_context(canvas_.c_str(), &attributes);
    if (context_ <= 0) {
        error = "this browser cannot show the game: it has no WebGL 2";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    renderer_ = GLRenderer::create(GLDialect::ES_300);
    if (!renderer_) {
        error = "this browser's WebGL 2 cannot compile the game's shaders";
        return false;
    }
    // Has to come before the view is created, because it fills canvasSize_, which the view is made
    // from.
    followCanvasSize();
    GLView::setCurrent(GLView::create("Quillmarsh", canvasSize_));
    Director::getInstance().setRenderer(renderer_.get());
    log("canvas %g x %g pixels, WebGL 2", static_cast<double>(canvasSize_.width),
        static_cast<double>(canvasSize_.height));

    const char* canvas = canvas_.c_str();
    emscripten_set_mousedown_callback(canvas, this, EM_FALSE, onMouse);
    // Moves and releases are heard on the whole document, so a drag that leaves the canvas goes on
    // and its release still ends the touch.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onMouse);
    emscripten_set_touchstart_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    return true;
}

bool WebRunner::launch() {
    if (!renderer_) {
        return false;
    }
    joinInputToFrames(Director::getInstance());
    return application_.applicationDidFinishLaunching();
}

// The callbacks are stored before the loop is set. The last argument makes the call return at once
// instead of never, so the runner has to outlive the caller's scope.
void WebRunner::start(FrameCallback onFrame, BackgroundCallback onBackground) {
    onFrame_ = std::move(onFrame);
    onBackground_ = std::move(onBackground);
    // 0 frames per second: the page's animation frames.
    emscripten_set_main_loop_arg(onAnimationFrame, this, 0, EM_FALSE);
}

// Turns uneven animation frames into fixed steps. With a 1/60 s interval on a 120 Hz display, each
// gap adds about 8.3 ms, so every second call runs a step.
void WebRunner::animationFrame(double nowMs) {
    if (!renderer_) {
        return;
    }
    Director& director = Director::getInstance();
    // A negative lastFrameMs_ means there is no earlier frame to measure from, so the gap counts
    // as one interval.
    const double gap =
        lastFrameMs_ < 0.0 ? static_cast<double>(kFrameInterval) : (nowMs - lastFrameMs_) / 1000.0;
    lastFrameMs_ = nowMs;
    if (!director.isAnimating()) {
        // Time spent stopped is dropped, so no burst of steps follows when the Director animates
        // again.
        pendingSeconds_ = 0.0;
        return;
    }
    pendingSeconds_ += std::clamp(gap, 0.0, kLongestGapSeconds);
    // A display a little faster than 60 Hz still draws a step on most frames.
    constexpr double kEarly = 0.002;
    int steps = 0;
    // A step may run up to 2 ms early, which leaves pendingSeconds_ slightly negative; the next
    // gaps pay that back, so the average rate holds. With a 1/60 s interval, a 15 ms gap from zero
    // runs a step and leaves about -1.7 ms.
    while (pendingSeconds_ + kEarly >= static_cast<double>(kFrameInterval) && steps < kMaxStepsPerFrame) {
        pendingSeconds_ -= static_cast<double>(kFrameInterval);
        step();
        ++steps;
    }
    // At the cap the backlog is thrown away: a slow machine runs the game slower instead of owing
    // ever more steps.
    if (steps == kMaxStepsPerFrame) {
        pendingSeconds_ = 0.0;
    }
    // Called once per animation frame, however many steps ran.
    if (steps > 0 && onFrame_) {
        onFrame_(*this);
    }
}

void WebRunner::step() {
    emscripten_webgl_make_context_current(context_);
    Director& director = Director::getInstance();
    director.setRenderer(renderer_.get());
    virtualTime_ += static_cast<double>(kFrameInterval);
    stepFrame(director, kFrameInterval);
    ++frames_;
}

// Keeps the one touch well formed: BEGAN is refused in the background or while a touch is down,
// and the other phases pass only after an accepted BEGAN. touching_ is updated before the
// dispatch, so handlers already see the new state.
void WebRunner::touch(TouchPhase phase, double cssX, double cssY) {
    if (phase == TouchPhase::BEGAN) {
        if (background_ || touching_) {
            return;
        }
        touching_ = true;
    } else if (!touching_) {
        return;
    } else if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
        touching_ = false;
    }
    Director::getInstance().getEventDispatcher().dispatchTouch(phase, kTouchId, canvasToWorld(cssX, cssY));
}

void WebRunner::backKey(bool down) {
    if (!background_) {
        Director::getInstance().getEventDispatcher().dispatchKey(KeyCode::KEY_BACK, down);
    }
}

// Repeated reports of the same state do nothing, so the application gets its background and
// foreground calls in turn.
void WebRunner::setHidden(bool hidden) {
    if (hidden == background_) {
        return;
    }
    if (hidden && touching_) {
        touching_ = false;
        // A visibility change carries no pointer position, so the cancelled touch is sent with a
        // default point.
        Director::getInstance().getEventDispatcher().dispatchTouch(TouchPhase::CANCELLED, kTouchId, Vec2());
    }
    background_ = hidden;
    if (hidden) {
        application_.applicationDidEnterBackground();
    } else {
        // Makes the next animation frame count as a first one, so the hidden time is not measured
        // as a gap.
        lastFrameMs_ = -1.0;
        application_.applicationWillEnterForeground();
    }
    if (onBackground_) {
        onBackground_(hidden);
    }
}

// Matches the canvas's pixel buffer to its size on the page: 450 x 800 CSS pixels at a ratio of
// 1.5 give 675 x 1200. An element that is missing or has no area leaves the old sizes in place.
void WebRunner::followCanvasSize() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth <= 0.0 || cssHeight <= 0.0) {
        return;
    }
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    // Stored before the early return, because the CSS size can change while the pixels do not: 400
    // at ratio 2 and 800 at ratio 1 both give 800, yet canvasToWorld() needs the new value.
    cssSize_ = Size(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
    const Size pixels(static_cast<float>(width), static_cast<float>(height));
    // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
    // stops here.
    if (pixels.width == canvasSize_.width && pixels.height == canvasSize_.height) {
        return;
    }
    canvasSize_ = pixels;
    emscripten_set_canvas_element_size(canvas_.c_str(), width, height);
    if (GLView* view = GLView::current(); view != nullptr) {
        view->setFrameSize(canvasSize_);
    }
}

// Scales by the stored sizes, not the device ratio, so the rounding of the canvas size is
// included. With 450 CSS pixels shown on 675, x = 100 becomes 150.
Vec2 WebRunner::canvasToWorld(double cssX, double cssY) const {
    const double sx = cssSize_.width > 0 ? static_cast<double>(canvasSize_.width / cssSize_.width) : 1.0;
    const double sy = cssSize_.height > 0 ? static_cast<double>(canvasSize_.height / cssSize_.height) : 1.0;
    return Director::getInstance().convertToGL(
        {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)});
}

// The loop is cancelled first so no animation frame comes in during the teardown. The renderer
// then goes while its context is current, and the context last.
void WebRunner::shutDown() {
    emscripten_cancel_main_loop();
    Director& director = Director::getInstance();
    if (renderer_) {
        if (director.getRenderer() == renderer_.get()) {
            director.setRenderer(nullptr);
        }
        emscripten_webgl_make_context_current(context_);
        renderer_.reset();
    }
    if (context_ > 0) {
        emscripten_webgl_destroy_context(context_);
        context_ = 0;
    }
}

}  // namespace qm
