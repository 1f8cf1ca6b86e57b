#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace qm {

// Runs copies of its parts one after the other, handing leftover time on (see Action.h). Null
// parts are skipped.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(const std::vector<FiniteTimeAction*>& parts);
    explicit Sequence(const std::vector<FiniteTimeAction*>& parts);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;
    RefPtr<Action> clone() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> parts_;
    std::vector<double> starts_;  // offset of each part from the start of the sequence
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace qm
