/*
 * Listens to SDL's events while the window is played and writes the ones that matter as script
 * lines. SDL calls watch, which passes the event to onEvent; that fills a ScriptStep and has
 * Script::format turn it into text for write. A press and an absence each span two events, so
 * their first half is kept in the object until the second arrives.
 */
#include "app/script/ScriptRecorder.h"

#include <SDL.h>

#include "app/script/Script.h"
#include "app/script/WindowScriptTarget.h"
#include "drive/GameSession.h"
#include "engine/app/sdl/DesktopRunner.h"
#include "engine/base/Clock.h"

namespace {

// A press that moves less than this (design points) is a touch, not a drag.
constexpr float kTouchSlop = 12.0f;

}  // namespace

ScriptRecorder::ScriptRecorder(qm::DesktopRunner& window, const std::string& path)
    : window_(window), file_(std::fopen(path.c_str(), "w")) {
    if (file_ != nullptr) {
        std::fputs("# recorded by quillmarsh --record: seconds verb arguments (720 x 1280 frame)\n", file_);
        // Registered only with an open file, so write can rely on file_ not being null. SDL keeps
        // the this pointer, so the recorder has to stay at one address until the destructor
        // removes the watch.
        SDL_AddEventWatch(&ScriptRecorder::watch, this);
    }
}

ScriptRecorder::~ScriptRecorder() {
    if (file_ != nullptr) {
        // The watch goes first: an event arriving after fclose would write to a closed file.
        SDL_DelEventWatch(&ScriptRecorder::watch, this);
        std::fclose(file_);
    }
}

int ScriptRecorder::watch(void* self, SDL_Event* event) {
    static_cast<ScriptRecorder*>(self)->onEvent(*event);
    return 1;
}

qm::Vec2 ScriptRecorder::design(int x, int y) const {
    return qm::drive::GameSession::worldToDesign(window_.windowToWorld(x, y));
}

void ScriptRecorder::write(const std::string& line) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    // Flushed line by line, so the steps so far are in the file even if the game ends abruptly.
    std::fflush(file_);
}

void ScriptRecorder::onEvent(const SDL_Event& event) {
    ScriptStep step;
    step.time = scriptTime(window_);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !away_) {
                pressed_ = true;
                pressTime_ = step.time;
                pressAt_ = design(event.button.x, event.button.y);
            }
            return;
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT || !pressed_) {
                return;
            }
            pressed_ = false;
            step.time = pressTime_;
            step.at = pressAt_;
            step.to = design(event.button.x, event.button.y);
            const qm::Vec2 moved = step.to - step.at;
            // Squared lengths save a square root: a move of (6, 8) gives 100, under 144, and is a
            // touch; (12, 0) gives exactly 144 and is a drag.
            step.verb = moved.x * moved.x + moved.y * moved.y < kTouchSlop * kTouchSlop
                            ? ScriptStep::Verb::Touch
                            : ScriptStep::Verb::Drag;
            break;
        }
        case SDL_KEYDOWN:
            // A held key sends repeated key-down events; only the first counts as a press of back.
            if (event.key.repeat != 0 ||
                (event.key.keysym.sym != SDLK_ESCAPE && event.key.keysym.sym != SDLK_BACKSPACE)) {
                return;
            }
            step.verb = ScriptStep::Verb::Back;
            break;
        case SDL_WINDOWEVENT:
            // Minimising can bring both events; away_ lets the first one through and keeps a
            // second background out of the script. The return is guarded the same way.
            if (!away_ && (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                           event.window.event == SDL_WINDOWEVENT_HIDDEN)) {
                away_ = true;
                awaySince_ = qm::Clock::shared().now();
                step.verb = ScriptStep::Verb::Background;
                break;
            }
            if (away_ && (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                          event.window.event == SDL_WINDOWEVENT_SHOWN ||
                          event.window.event == SDL_WINDOWEVENT_MAXIMIZED)) {
                away_ = false;
                step.verb = ScriptStep::Verb::Foreground;
                // Above 0, these seconds make the recording one for the headless game, as
                // unplayableIn refuses them in the window.
                step.secondsAway = qm::Clock::shared().now() - awaySince_;
                break;
            }
            return;
        default:
            return;
    }
    write(Script::format(step));
}
