#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/ui/Widget.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace qm::test {

inline const char* eventName(TouchEventType type) {
    switch (type) {
        case TouchEventType::BEGAN:
            return "began";
        case TouchEventType::MOVED:
            return "moved";
        case TouchEventType::ENDED:
            return "ended";
        case TouchEventType::CANCELED:
            return "canceled";
    }
    return "?";
}

// A running scene plus helpers to send touches in world points and journal widget callbacks.
class UiTest : public SceneTest {
protected:
    void touch(TouchPhase phase, Vec2 at, int id = 0) {
        director().getEventDispatcher().dispatchTouch(phase, id, at);
    }
    // A press at `from`, moves through `path`, release at the last point (or at `from`).
    void tap(Vec2 from, const std::vector<Vec2>& path = {}) {
        touch(TouchPhase::BEGAN, from);
        for (Vec2 p : path) {
            touch(TouchPhase::MOVED, p);
        }
        touch(TouchPhase::ENDED, path.empty() ? from : path.back());
    }
    // Journals "<label> <event>" for every callback of the widget.
    void listen(Widget* widget, const std::string& label) {
        widget->addTouchEventListener(
            [this, label](Ref*, TouchEventType type) { journal.push_back(label + " " + eventName(type)); });
    }
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;
};

}  // namespace qm::test
