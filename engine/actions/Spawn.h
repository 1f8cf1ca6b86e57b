#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace qm {

// Runs copies of its parts together, all started at once; lasts as long as the longest part.
// Null parts are skipped.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(const std::vector<FiniteTimeAction*>& parts);
    explicit Spawn(const std::vector<FiniteTimeAction*>& parts);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double time) override;
    RefPtr<Action> clone() const override;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool running = false;
    };
    std::vector<Part> parts_;
};

}  // namespace qm
