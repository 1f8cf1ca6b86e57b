#pragma once

namespace qm {

// A node whose drawing follows a percentage (0-100), driven by ProgressTo and ProgressFromTo.
class ProgressTarget {
public:
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;

protected:
    ProgressTarget() = default;
    ProgressTarget(const ProgressTarget&) = default;
    ProgressTarget& operator=(const ProgressTarget&) = default;
    ~ProgressTarget() = default;
};

}  // namespace qm
