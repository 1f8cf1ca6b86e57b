/*
 * Fixes the end opacity of FadeTo at 0, so cloning needs just the duration.
 */
#include "engine/actions/FadeOut.h"

namespace qm {

RefPtr<FadeOut> FadeOut::create(float duration) {
    return make<FadeOut>(duration);
}

FadeOut::FadeOut(float duration) : FadeTo(duration, 0) {}

RefPtr<Action> FadeOut::clone() const {
    return create(getDuration());
}

}  // namespace qm
