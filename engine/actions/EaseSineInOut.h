#pragma once

#include "engine/actions/ActionEase.h"

namespace qm {

// Starts and ends slowly: (1 - cos(t * pi)) / 2.
class EaseSineInOut : public ActionEase {
public:
    static RefPtr<EaseSineInOut> create(ActionInterval* action);
    explicit EaseSineInOut(ActionInterval* action);

    RefPtr<Action> clone() const override;

protected:
    float ease(float t) const override;
};

}  // namespace qm
