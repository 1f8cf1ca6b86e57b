#pragma once

#include "engine/actions/ActionInterval.h"

namespace qm {

// Waits for its duration and changes nothing.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    explicit DelayTime(float duration);

    RefPtr<Action> clone() const override;
};

}  // namespace qm
