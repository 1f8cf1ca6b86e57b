/*
 * Plays script steps by pushing made-up SDL events into the queue, where the window's event
 * handling picks them up like real input. Points travel from design to world to window coordinates
 * in mouse, which serves both touch and drag. Only the screenshot skips the queue and asks the
 * renderer directly.
 */
#include "app/script/WindowScriptTarget.h"

#include <SDL.h>

#include <cmath>

#include "drive/GameSession.h"
#include "engine/app/sdl/DesktopRunner.h"
#include "engine/render/gl/GLRenderer.h"

namespace {

constexpr int kProbe = 1000;

}  // namespace

double scriptTime(const qm::DesktopRunner& window) {
    return static_cast<double>(window.getFramesDrawn()) / 60.0;
}

// The window point of a design point: the inverse of the window's mapping, which is a scale and an
// offset on each axis.
void WindowScriptTarget::mouse(unsigned type, qm::Vec2 design) {
    const qm::Vec2 world = qm::drive::GameSession::designToWorld(design);
    const qm::Vec2 origin = window_.windowToWorld(0, 0);
    const qm::Vec2 far = window_.windowToWorld(kProbe, kProbe);
    // Two probes give the axis its offset and scale. If window 0 and 1000 map to world 0 and 500,
    // world 250 gives 250 / 500 * 1000 = 500. A flipped axis works too, since both differences
    // change sign.
    const auto x = static_cast<int>(std::lround((world.x - origin.x) / (far.x - origin.x) * kProbe));
    const auto y = static_cast<int>(std::lround((world.y - origin.y) / (far.y - origin.y) * kProbe));
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    // SDL_Event is a union whose motion and button members hold windowID at the same place, so
    // this line serves both kinds.
    event.button.windowID = SDL_GetWindowID(window_.getWindow());
    SDL_PushEvent(&event);
}

void WindowScriptTarget::touch(qm::Vec2 design) {
    mouse(SDL_MOUSEBUTTONDOWN, design);
    mouse(SDL_MOUSEBUTTONUP, design);
}

void WindowScriptTarget::drag(qm::Vec2 from, qm::Vec2 to) {
    mouse(SDL_MOUSEBUTTONDOWN, from);
    // The halfway motion gives the drag a step between its ends, and the motion to the end point
    // comes before the release there.
    mouse(SDL_MOUSEMOTION, from + (to - from) * 0.5f);
    mouse(SDL_MOUSEMOTION, to);
    mouse(SDL_MOUSEBUTTONUP, to);
}

void WindowScriptTarget::back() {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = SDLK_ESCAPE;
        event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.windowID = SDL_GetWindowID(window_.getWindow());
        SDL_PushEvent(&event);
    }
}

void WindowScriptTarget::windowEvent(unsigned char which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    event.window.windowID = SDL_GetWindowID(window_.getWindow());
    SDL_PushEvent(&event);
}

// Only the event is sent; the window itself is not minimised.
void WindowScriptTarget::background() {
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
}

// The seconds are ignored: unplayableIn reports a script that has any for the window.
void WindowScriptTarget::foreground(long long /*secondsAway*/) {
    windowEvent(SDL_WINDOWEVENT_RESTORED);
}

bool WindowScriptTarget::screenshot(const std::string& file, std::string& error) {
    if (window_.getRenderer()->saveScreenshot(file)) {
        return true;
    }
    error = "cannot write the screenshot " + file;
    return false;
}
