/*
 * Shows the target node each time the action is updated; progress is ignored, and without a target
 * nothing happens.
 */
#include "engine/actions/Show.h"

#include "engine/scene/Node.h"

namespace qm {

RefPtr<Show> Show::create() {
    return make<Show>();
}

void Show::update(float /*t*/) {
    if (Node* target = getTarget()) {
        target->setVisible(true);
    }
}

RefPtr<Action> Show::clone() const {
    return create();
}

}  // namespace qm
