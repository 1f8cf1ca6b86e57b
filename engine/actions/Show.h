#pragma once

#include "engine/actions/ActionInstant.h"

namespace qm {

// Makes the target visible.
class Show : public ActionInstant {
public:
    static RefPtr<Show> create();

    void update(float t) override;
    RefPtr<Action> clone() const override;
};

}  // namespace qm
