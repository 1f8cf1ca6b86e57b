#pragma once

#include "engine/actions/ActionInstant.h"

namespace qm {

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();

    void update(float t) override;
    RefPtr<Action> clone() const override;
};

}  // namespace qm
