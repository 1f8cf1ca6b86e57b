/*
 * Writes the stored position to the target on update, ignoring progress, and does nothing without
 * a target.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace qm {

RefPtr<Place> Place::create(Vec2 position) {
    return make<Place>(position);
}

Place::Place(Vec2 position) : position_(position) {}

void Place::update(float /*t*/) {
    if (Node* target = getTarget()) {
        target->setPosition(position_);
    }
}

RefPtr<Action> Place::clone() const {
    return create(position_);
}

}  // namespace qm
