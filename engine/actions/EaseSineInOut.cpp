/*
 * Reshapes linear progress along half a cosine wave, symmetric about the middle.
 */
#include "engine/actions/EaseSineInOut.h"

#include <cmath>
#include <numbers>

namespace qm {

RefPtr<EaseSineInOut> EaseSineInOut::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    return make<EaseSineInOut>(action);
}

EaseSineInOut::EaseSineInOut(ActionInterval* action) : ActionEase(action) {}

float EaseSineInOut::ease(float t) const {
    // t = 0.25 gives about 0.146 and t = 0.75 about 0.854.
    return 0.5f * (1.0f - std::cos(t * std::numbers::pi_v<float>));
}

RefPtr<Action> EaseSineInOut::clone() const {
    return create(inner());
}

}  // namespace qm
