// Actions that move the percentage of a progress node (a bar draining over a battle, the sweep of
// a radial transition). The node must implement `ProgressTarget`; on any other node the action
// only takes its time (one log line).
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class ProgressTarget;

// From `from` to `to` percent, whatever the node shows when it starts; ends exactly at `to`.
class ProgressFromTo : public ActionInterval {
public:
    static RefPtr<ProgressFromTo> create(float duration, float fromPercentage, float toPercentage);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    // Construction steps of `create()`.
    ProgressFromTo() = default;
    bool init(float duration, float fromPercentage, float toPercentage);

protected:
    // Whether the start is read from the node when the action starts.
    bool m_fromCurrent = false;
    float m_from = 0;
    float m_to = 100;
    ProgressTarget* m_progress = nullptr;
};

// From the percentage the node shows when the action starts to `to` percent.
class ProgressTo : public ProgressFromTo {
public:
    static RefPtr<ProgressTo> create(float duration, float toPercentage);
    RefPtr<Action> clone() const override;

    // Construction steps of `create()`.
    ProgressTo() = default;
    bool init(float duration, float toPercentage);
};

} // namespace engine
