/*
 * Reshapes linear progress along the first quarter of a cosine wave.
 */
#include "engine/actions/EaseSineIn.h"

#include <cmath>
#include <numbers>

namespace qm {

RefPtr<EaseSineIn> EaseSineIn::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return make<EaseSineIn>(action);
}

EaseSineIn::EaseSineIn(ActionInterval* action) : ActionEase(action) {}

float EaseSineIn::ease(float t) const {
    // At t = 0.5 this is about 0.293, less than a third of the way.
    return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f);
}

RefPtr<Action> EaseSineIn::clone() const {
    return create(inner());
}

}  // namespace qm
