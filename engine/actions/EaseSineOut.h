#pragma once

#include "engine/actions/ActionEase.h"

namespace qm {

// Starts at full speed and slows to a stop: sin(t * pi / 2).
class EaseSineOut : public ActionEase {
public:
    static RefPtr<EaseSineOut> create(ActionInterval* action);
    explicit EaseSineOut(ActionInterval* action);

    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override;
};

}  // namespace qm
