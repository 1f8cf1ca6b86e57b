#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace qm {

// Calls a function once, in the step where it is reached.
class CallFunc : public ActionInstant {
public:
    using Function = std::function<void()>;

    static RefPtr<CallFunc> create(Function function);
    explicit CallFunc(Function function);

    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    Function function_;
};

}  // namespace qm
