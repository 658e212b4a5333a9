/*
 * Binding sets both targets; stopping clears only the current one. `cloneFinite` narrows a fresh
 * clone to the finite type.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target)
{
    m_target = target;
    m_originalTarget = target;
}

void Action::stop()
{
    m_target = nullptr;
}

RefPtr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const
{
    RefPtr<Action> copy = clone();
    return RefPtr<FiniteTimeAction>(dynamicCast<FiniteTimeAction>(copy));
}

} // namespace engine
