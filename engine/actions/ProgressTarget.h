// What progress actions act on: a node that shows a percentage (the drawing half's progress timer
// implements it beside deriving from Node).
#pragma once

namespace engine {

class ProgressTarget {
public:
    // Percent, 0…100.
    virtual float getPercentage() const = 0;
    virtual void setPercentage(float percentage) = 0;

protected:
    ~ProgressTarget() = default;
};

} // namespace engine
