#pragma once

#include "engine/actions/ActionInstant.h"

namespace qm {

// Removes the target from its parent with cleanup, which stops the target's actions (this one and
// the sequence it is part of included).
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create();

    void update(float t) override;
    RefPtr<Action> clone() const override;
};

}  // namespace qm
