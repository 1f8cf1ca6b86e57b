#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace qm {

// One finger (or the mouse). Locations are world points (design space, origin bottom-left).
class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 start_;
    Vec2 previous_;
    Vec2 location_;
};

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

enum class KeyCode {
    UNKNOWN,
    // The engine reports the Android back key and Escape as this one code.
    KEY_BACK,
    KEY_ESCAPE = KEY_BACK,
    KEY_SPACE,
    KEY_ENTER,
};

}  // namespace qm
