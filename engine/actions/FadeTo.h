#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace qm {

// Fades the target's opacity to `opacity` from its opacity at the start (rounded to the nearest
// step of 0-255 on the way, exact at the end).
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    std::uint8_t end_;
    std::uint8_t start_ = 255;
};

}  // namespace qm
