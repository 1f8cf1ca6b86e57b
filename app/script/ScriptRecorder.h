#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/Geometry.h"

union SDL_Event;

namespace qm {
class DesktopRunner;
}  // namespace qm

// Writes the game played in the window as a script: a press and release in place is a touch, one
// that moved is a drag, Escape or Backspace the back key, minimising the window background and
// restoring it foreground with the seconds the game's clock moved on meanwhile (a fixed clock, as
// --clock sets, stands still while no frame runs), so a replay credits the time away the game saw. Times are
// the game time of the frame that handles the event.
class ScriptRecorder {
public:
    ScriptRecorder(qm::DesktopRunner& window, const std::string& path);
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    bool isOpen() const { return file_ != nullptr; }

private:
    static int watch(void* self, SDL_Event* event);
    void onEvent(const SDL_Event& event);
    qm::Vec2 design(int x, int y) const;
    void write(const std::string& line);

    qm::DesktopRunner& window_;
    std::FILE* file_ = nullptr;
    bool pressed_ = false;
    double pressTime_ = 0.0;
    qm::Vec2 pressAt_;
    bool away_ = false;
    std::int64_t awaySince_ = 0;
};
