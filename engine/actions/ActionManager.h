// Runs every action of every node: the Director owns one and calls `update(dt)` once per frame;
// nodes forward `runAction`, `stopAction...`, `getActionByTag` and pause/resume here.
//
// Ownership: the manager keeps each action until it is done or removed. It does not keep the
// target nodes (a node is owned by its parent): a Node must call `removeAllActionsFromTarget(this)`
// when it is destroyed. While a target's actions are being stepped the manager holds that node
// and the stepping action, so a call-back may remove its own node from the tree, even drop the
// last reference to it, and the step still finishes safely.
//
// Re-entrancy: call-backs run inside `update` may add, remove and look up actions freely. An action
// added during `update` is first stepped by the next `update` (so a call-back that runs itself
// again, like a typewriter chain, advances at most once per frame). Removed actions are never
// stepped again; one that is removed from inside its own step finishes that step.
//
// Actions of a target are stepped in the order they were added; targets in the order they first
// got an action.
//
// Storage: the per-target records, their slot lists and their lookup entries are kept for reuse
// when a target's last action ends, so a game whose nodes keep running actions (pooled labels,
// hit flashes) allocates nothing here once the busiest moment has been seen.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class ActionManager : public Ref {
public:
    static RefPtr<ActionManager> create();
    ActionManager();
    ~ActionManager() override;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` at once (it takes its start values now) and steps it from the
    // next `update`. `paused` applies when the target has no running actions yet; otherwise the
    // target keeps its paused state. Refused (logged) for a null action or target, or for an
    // action that is already running.
    void addAction(const RefPtr<Action>& action, Node* target, bool paused);

    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first running action of `target` with `tag`.
    void removeActionByTag(int tag, Node* target);
    // The first running action of `target` with `tag`; null when there is none (or it is done).
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;

    // A paused target keeps its actions but they do not advance (its node left the running tree).
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // Advances every action of every unpaused target by `dt` seconds.
    void update(float dt);

private:
    struct Entry;
    struct Element;

    Element* findElement(Node* target) const;
    // Empties slot `index` and answers its action; the element dies with its last action.
    RefPtr<Action> takeSlot(Element* element, std::size_t index);
    void dropElement(Element* element);
    void detachUnlessStepping(Action* action) const;
    // Drops dead elements and empty slots, once nothing walks them.
    void compact();
    // A cleared element for `target`, reused from `m_spareElements` when there is one.
    std::unique_ptr<Element> takeSpareElement();

    using Lookup = std::unordered_map<Node*, Element*>;

    // In the order targets got their first action; dead elements wait here for `compact()`.
    std::vector<std::unique_ptr<Element>> m_elements;
    Lookup m_byTarget;
    // Elements and lookup nodes of targets that ran out of actions, kept (with their capacity)
    // for the next target that gets one.
    std::vector<std::unique_ptr<Element>> m_spareElements;
    std::vector<Lookup::node_type> m_spareNodes;
    // Room for the actions `removeAllActionsFromTarget` releases; empty while that call runs.
    std::vector<RefPtr<Action>> m_spareRemoved;
    // Depth of `update` calls in progress; compaction waits until it is back to 0.
    int m_updating = 0;
    bool m_needsCompaction = false;
    bool m_hasFresh = false;
    // The action whose `step` is running.
    Action* m_stepping = nullptr;
};

} // namespace engine
