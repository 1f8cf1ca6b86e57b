#pragma once

#include "engine/actions/FadeTo.h"

namespace qm {

// Fades the target from its opacity at the start to fully transparent.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
    explicit FadeOut(float duration);

    RefPtr<Action> clone() const override;
};

}  // namespace qm
