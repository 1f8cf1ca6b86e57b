#pragma once

#include "engine/actions/FadeTo.h"

namespace qm {

// Fades the target from its opacity at the start to fully opaque.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
    explicit FadeIn(float duration);

    RefPtr<Action> clone() const override;
};

}  // namespace qm
