#pragma once

#include "engine/actions/ActionEase.h"

namespace qm {

// Starts slowly and ends at full speed: 1 - cos(t * pi / 2).
class EaseSineIn : public ActionEase {
public:
    static RefPtr<EaseSineIn> create(ActionInterval* action);
    explicit EaseSineIn(ActionInterval* action);

    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override;
};

}  // namespace qm
