#pragma once

#include "engine/actions/ActionInterval.h"

namespace qm {

// Runs a copy of an interval action over the same duration with its progress remapped by ease().
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    explicit ActionEase(ActionInterval* inner);

    // Maps progress 0..1 to eased progress; ease(0) = 0 and ease(1) = 1.
    virtual float ease(float t) const = 0;
    ActionInterval* inner() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace qm
