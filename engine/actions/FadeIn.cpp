/*
 * Fixes the end opacity of FadeTo at 255, so cloning needs just the duration.
 */
#include "engine/actions/FadeIn.h"

namespace qm {

RefPtr<FadeIn> FadeIn::create(float duration) {
    return make<FadeIn>(duration);
}

FadeIn::FadeIn(float duration) : FadeTo(duration, 255) {}

RefPtr<Action> FadeIn::clone() const {
    return create(getDuration());
}

}  // namespace qm
