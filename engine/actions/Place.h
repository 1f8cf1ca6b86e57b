#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/base/Geometry.h"

namespace qm {

// Puts the target at a position.
class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    explicit Place(Vec2 position);

    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    Vec2 position_;
};

}  // namespace qm
