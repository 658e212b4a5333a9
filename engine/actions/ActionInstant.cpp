/*
 * Runs actions that do their whole work in one `update` call. Run alone, an instant gets that call
 * from `step`, which also marks it done; inside a composite the parent calls `update` directly and
 * keeps its own record of what is finished. The progress handed to `update` is ignored by every
 * instant here.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <utility>

namespace engine {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float)
{
    // Marked before acting: a call-back that starts this same action again resets the mark, and
    // that must not be overwritten afterwards.
    m_done = true;
    update(1);
}

// ---- Visibility and place --------------------------------------------------------------------

RefPtr<Show> Show::create()
{
    return createAndInit<Show>();
}

RefPtr<Action> Show::clone() const
{
    return create();
}

void Show::update(float)
{
    if (m_target) {
        m_target->setVisible(true);
    }
}

RefPtr<Hide> Hide::create()
{
    return createAndInit<Hide>();
}

RefPtr<Action> Hide::clone() const
{
    return create();
}

void Hide::update(float)
{
    if (m_target) {
        m_target->setVisible(false);
    }
}

RefPtr<ToggleVisibility> ToggleVisibility::create()
{
    return createAndInit<ToggleVisibility>();
}

RefPtr<Action> ToggleVisibility::clone() const
{
    return create();
}

void ToggleVisibility::update(float)
{
    if (m_target) {
        // The flip is relative to what the node has at that moment, so a second call in the same
        // pass would undo the first.
        m_target->setVisible(!m_target->isVisible());
    }
}

RefPtr<Place> Place::create(Vec2 position)
{
    return createAndInit<Place>(position);
}

bool Place::init(Vec2 position)
{
    m_position = position;
    return true;
}

RefPtr<Action> Place::clone() const
{
    return create(m_position);
}

void Place::update(float)
{
    if (m_target) {
        m_target->setPosition(m_position);
    }
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup)
{
    return createAndInit<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup)
{
    m_cleanup = cleanup;
    return true;
}

RefPtr<Action> RemoveSelf::clone() const
{
    return create(m_cleanup);
}

void RemoveSelf::update(float)
{
    if (m_target) {
        // Nothing may touch the node after this call, as it can be gone by then.
        m_target->removeFromParentAndCleanup(m_cleanup);
    }
}

// ---- Call-backs ------------------------------------------------------------------------------

RefPtr<CallFunc> CallFunc::create(Function function)
{
    return createAndInit<CallFunc>(std::move(function));
}

bool CallFunc::init(Function function)
{
    // Refused here because `update` calls the function without a test, and an empty std::function
    // throws when called.
    if (!function) {
        logError("CallFunc: refused, the call-back is empty");
        return false;
    }
    m_function = std::move(function);
    return true;
}

RefPtr<Action> CallFunc::clone() const
{
    // The clone holds its own copy of the function, including whatever it captured by value.
    return create(m_function);
}

void CallFunc::update(float)
{
    m_function();
}

RefPtr<CallFuncN> CallFuncN::create(Function function)
{
    return createAndInit<CallFuncN>(std::move(function));
}

bool CallFuncN::init(Function function)
{
    if (!function) {
        logError("CallFuncN: refused, the call-back is empty");
        return false;
    }
    m_function = std::move(function);
    return true;
}

RefPtr<Action> CallFuncN::clone() const
{
    return create(m_function);
}

void CallFuncN::update(float)
{
    m_function(m_target);
}

RefPtr<CallFuncO> CallFuncO::create(Function function, const RefPtr<Ref>& object)
{
    return createAndInit<CallFuncO>(std::move(function), object);
}

bool CallFuncO::init(Function function, const RefPtr<Ref>& object)
{
    if (!function) {
        logError("CallFuncO: refused, the call-back is empty");
        return false;
    }
    m_function = std::move(function);
    m_object = object;
    return true;
}

RefPtr<Action> CallFuncO::clone() const
{
    // Only the reference is copied: the clone and this action hand the same object to their
    // call-backs.
    return create(m_function, m_object);
}

void CallFuncO::update(float)
{
    m_function(m_target, m_object.get());
}

} // namespace engine
