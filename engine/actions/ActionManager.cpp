#include "engine/actions/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

constexpr std::size_t kSlotsPerElement = 8;

} // namespace

// One slot per running action. Slots are only appended or cleared, never moved, except by
// `compact()` at the end of `update`: indices stay valid whatever the call-backs do.
struct ActionManager::Entry {
    RefPtr<Action> action;
    // Added during the `update` in progress: first stepped by the next one.
    bool fresh = false;
};

// The actions of one target. An element with no live action leaves the lookup at once (so a new
// node at the same address starts clean) and leaves `m_elements` at the next compaction.
struct ActionManager::Element {
    Node* target = nullptr;
    std::vector<Entry> actions;
    unsigned liveCount = 0;
    bool paused = false;
    bool dead = false;
};

RefPtr<ActionManager> ActionManager::create()
{
    return makeRef<ActionManager>();
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    // Releasing the actions may destroy nodes whose destructors call back into this manager:
    // leave it empty and consistent before anything is released.
    std::vector<std::unique_ptr<Element>> elements = std::move(m_elements);
    m_elements.clear();
    m_byTarget.clear();
    m_spareElements.clear();
    m_spareNodes.clear();
    for (auto& element : elements) {
        for (Entry& entry : element->actions) {
            if (entry.action) {
                entry.action->detachFromTarget();
            }
        }
    }
}

ActionManager::Element* ActionManager::findElement(Node* target) const
{
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused)
{
    if (!action || !target) {
        logError("ActionManager: refused to run %s",
                 action ? "an action without a target node" : "a null action");
        return;
    }
    if (action->getTarget()) {
        logError("ActionManager: refused to run an action that is already running (tag %d)",
                 action->getTag());
        return;
    }
    Element* element = findElement(target);
    if (!element) {
        m_elements.push_back(takeSpareElement());
        element = m_elements.back().get();
        element->target = target;
        element->paused = paused;
        if (m_spareNodes.empty()) {
            m_byTarget.emplace(target, element);
        } else {
            Lookup::node_type node = std::move(m_spareNodes.back());
            m_spareNodes.pop_back();
            node.key() = target;
            node.mapped() = element;
            m_byTarget.insert(std::move(node));
        }
    }
    element->actions.push_back(Entry{action, m_updating > 0});
    m_hasFresh = m_hasFresh || m_updating > 0;
    ++element->liveCount;
    action->startWithTarget(target);
}

RefPtr<Action> ActionManager::takeSlot(Element* element, std::size_t index)
{
    RefPtr<Action> action = std::move(element->actions[index].action);
    element->actions[index].action = nullptr;
    --element->liveCount;
    m_needsCompaction = true;
    if (element->liveCount == 0) {
        dropElement(element);
    }
    return action;
}

void ActionManager::dropElement(Element* element)
{
    if (!element->dead) {
        element->dead = true;
        if (Lookup::node_type node = m_byTarget.extract(element->target)) {
            m_spareNodes.push_back(std::move(node));
        }
        m_needsCompaction = true;
    }
}

void ActionManager::detachUnlessStepping(Action* action) const
{
    // The action being stepped still finishes its step on its target; `update` unbinds it after.
    if (action && action != m_stepping) {
        action->detachFromTarget();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Element* element = findElement(target);
    if (!element) {
        return;
    }
    // Borrows the kept room; a destructor that re-enters while it is borrowed gets room of its own.
    std::vector<RefPtr<Action>> removed = std::move(m_spareRemoved);
    m_spareRemoved.clear();
    removed.reserve(element->liveCount);
    for (std::size_t i = 0; i < element->actions.size() && !element->dead; ++i) {
        if (element->actions[i].action) {
            removed.push_back(takeSlot(element, i));
        }
    }
    // Released last: an action's destructor may release objects that call back into this manager.
    for (const RefPtr<Action>& action : removed) {
        detachUnlessStepping(action.get());
    }
    removed.clear();
    if (removed.capacity() > m_spareRemoved.capacity()) {
        m_spareRemoved = std::move(removed);
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action) {
        return;
    }
    Element* element = findElement(action->getOriginalTarget());
    if (!element) {
        return;
    }
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action.get() == action) {
            RefPtr<Action> removed = takeSlot(element, i);
            detachUnlessStepping(removed.get());
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (tag == Action::kInvalidTag) {
        logWarning("ActionManager: refused to remove an action by the invalid tag %d", tag);
        return;
    }
    if (Action* action = getActionByTag(tag, target)) {
        removeAction(action);
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const
{
    if (tag == Action::kInvalidTag) {
        return nullptr;
    }
    Element* element = findElement(target);
    if (!element) {
        return nullptr;
    }
    for (const Entry& entry : element->actions) {
        if (entry.action && entry.action->getTag() == tag) {
            return entry.action.get();
        }
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const
{
    Element* element = findElement(target);
    return element ? element->liveCount : 0;
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = findElement(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = findElement(target)) {
        element->paused = false;
    }
}

bool ActionManager::isTargetPaused(Node* target) const
{
    Element* element = findElement(target);
    return element && element->paused;
}

void ActionManager::update(float dt)
{
    ++m_updating;
    // Elements appended by call-backs hold only fresh actions: no need to walk them now.
    const std::size_t elementCount = m_elements.size();
    for (std::size_t e = 0; e < elementCount; ++e) {
        Element* element = m_elements[e].get();
        if (element->dead || element->paused) {
            continue;
        }
        // Keeps the node alive while its call-backs run, even if they drop its last owner.
        RefPtr<Node> keepTarget(element->target);
        for (std::size_t i = 0; i < element->actions.size(); ++i) {
            if (element->dead || element->paused) {
                break;
            }
            if (!element->actions[i].action || element->actions[i].fresh) {
                continue;
            }
            RefPtr<Action> action = element->actions[i].action;
            Action* outerStepping = std::exchange(m_stepping, action.get());
            action->step(dt);
            m_stepping = outerStepping;
            // Slots never move during the walk, so slot i still holds `action` unless a call-back
            // removed it. Element and slot are left alone if the element died meanwhile.
            if (!element->dead && element->actions[i].action == action) {
                if (action->isDone()) {
                    action->stop();
                    if (element->actions[i].action == action) {
                        takeSlot(element, i);
                    }
                }
            } else {
                action->detachFromTarget();
            }
        }
    }
    --m_updating;
    if (m_updating == 0) {
        compact();
        if (m_hasFresh) {
            m_hasFresh = false;
            for (auto& element : m_elements) {
                for (Entry& entry : element->actions) {
                    entry.fresh = false;
                }
            }
        }
    }
}

std::unique_ptr<ActionManager::Element> ActionManager::takeSpareElement()
{
    if (m_spareElements.empty()) {
        auto element = std::make_unique<Element>();
        // Room for a few actions plus the slots of removed ones awaiting compaction, so that an
        // element handed from target to target seldom has to grow.
        element->actions.reserve(kSlotsPerElement);
        return element;
    }
    std::unique_ptr<Element> element = std::move(m_spareElements.back());
    m_spareElements.pop_back();
    element->target = nullptr;
    element->liveCount = 0;
    element->paused = false;
    element->dead = false;
    return element;
}

void ActionManager::compact()
{
    if (!m_needsCompaction) {
        return;
    }
    m_needsCompaction = false;
    // Only empty slots and dead, empty elements are dropped here: nothing is released, so no
    // destructor can re-enter while the vectors are being rearranged. Dead elements are kept
    // for reuse, their slot lists emptied but not freed.
    std::size_t kept = 0;
    for (std::size_t e = 0; e < m_elements.size(); ++e) {
        if (m_elements[e]->dead) {
            m_elements[e]->actions.clear();
            m_spareElements.push_back(std::move(m_elements[e]));
        } else if (kept++ != e) {
            m_elements[kept - 1] = std::move(m_elements[e]);
        }
    }
    m_elements.resize(kept);
    for (auto& element : m_elements) {
        std::erase_if(element->actions, [](const Entry& entry) { return !entry.action; });
    }
}

} // namespace engine
