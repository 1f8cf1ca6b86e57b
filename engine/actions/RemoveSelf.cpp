#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace qm {

RefPtr<RemoveSelf> RemoveSelf::create() {
    return make<RemoveSelf>();
}

void RemoveSelf::update(float /*t*/) {
    // The cleanup stops this action and any action it is part of, and the node may be gone
    // afterwards: nothing touches the target after this call.
    if (Node* target = getTarget()) {
        target->removeFromParentAndCleanup(true);
    }
}

RefPtr<Action> RemoveSelf::clone() const {
    return create();
}

}  // namespace qm
