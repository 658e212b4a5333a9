// Actions: small programs that change a node over time (move, fade, blink, call back, ...).
//
// An action is run on a node (`Node::runAction`), which hands it to the `ActionManager`; the
// manager starts it on the node, steps it once per frame with the frame time and drops it when it
// is done. The action keeps per-run state (start values, elapsed time), so one action object runs
// on one node at a time; run `clone()` to run the same program on another node.
//
// An action that is not running (done, removed, or never run) may be run again and starts afresh,
// so a node that plays the same chain over and over can keep it instead of building a new one each
// time. Between runs its parts may be given new values by calling their `init` again; a composite
// takes its length from its parts whenever it starts.
//
// Times are in seconds. `update(t)` takes the progress t in 0…1 (eases may overshoot it slightly).
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // The tag of an action that was given none. Real tags are any other value, 0 included.
    static constexpr int kInvalidTag = -1;

    // A fresh copy of the program (not of its running state), ready to run on any node.
    virtual RefPtr<Action> clone() const = 0;

    // Binds the action to `target` and takes its start values from the node as it is now.
    virtual void startWithTarget(Node* target);
    // Ends the run and unbinds the target. Called by the manager when the action is done.
    virtual void stop();
    // Advances by `dt` seconds of frame time.
    virtual void step(float dt) = 0;
    // Shows the state at progress `t` (0 = start, 1 = end) on the target.
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;

    // The node the action changes while it runs; null before it starts and after it stopped.
    Node* getTarget() const { return m_target; }
    // The node the action was started on; composites hand it to their children.
    Node* getOriginalTarget() const { return m_originalTarget; }

    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;

private:
    friend class ActionManager;
    // Unbinds an action that was removed before it was done, without running `stop()` (a removed
    // frame animation leaves the frame it shows, a removed blink the visibility it has).
    void detachFromTarget() { m_target = nullptr; }

    int m_tag = kInvalidTag;
};

// An action with a known length: instants (0 s) and intervals. The only kind that sequences,
// spawns, repeats and eases accept.
class FiniteTimeAction : public Action {
public:
    // Seconds; 0 for instant actions.
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }

    // `clone()` typed for composites, which hold finite actions only.
    RefPtr<FiniteTimeAction> cloneFinite() const;

    // Takes the length again from the parts, theirs first (composites and eases; the others keep
    // theirs): for a chain kept to run again whose parts got new lengths. Run by their start.
    virtual void refreshDuration() {}

protected:
    FiniteTimeAction() = default;

    float m_duration = 0;
};

} // namespace engine
