/*
 * Reshapes linear progress along the first quarter of a sine wave.
 */
#include "engine/actions/EaseSineOut.h"

#include <cmath>
#include <numbers>

namespace qm {

RefPtr<EaseSineOut> EaseSineOut::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return make<EaseSineOut>(action);
}

EaseSineOut::EaseSineOut(ActionInterval* action) : ActionEase(action) {}

// At t = 0.5 the result is about 0.707, well over half the way.
float EaseSineOut::ease(float t) const {
    return std::sin(t * std::numbers::pi_v<float> / 2.0f);
}

RefPtr<Action> EaseSineOut::clone() const {
    return create(inner());
}

}  // namespace qm
