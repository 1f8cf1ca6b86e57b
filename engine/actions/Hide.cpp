/*
 * Clears the target's visible flag on update, and does nothing without a target.
 */
#include "engine/actions/Hide.h"

#include "engine/scene/Node.h"

namespace qm {

RefPtr<Hide> Hide::create() {
    return make<Hide>();
}

void Hide::update(float /*t*/) {
    if (Node* target = getTarget()) {
        target->setVisible(false);
    }
}

RefPtr<Action> Hide::clone() const {
    return create();
}

}  // namespace qm
