#include "engine/actions/InstantActions.h"

#include <utility>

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

RefPtr<CallFunc> CallFunc::create(Function function) {
    return make<CallFunc>(std::move(function));
}

CallFunc::CallFunc(Function function) : function_(std::move(function)) {}

void CallFunc::update(float /*t*/) {
    if (function_) {
        function_();
    }
}

RefPtr<Action> CallFunc::clone() const {
    return create(function_);
}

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
