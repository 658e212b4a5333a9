/*
 * Keeps the subscriptions to all names in one `ListenerList` and filters it by target, name or
 * both. Subscribing and unsubscribing edit that list, and a post walks it, so the list's rules for
 * changes during a walk apply to callbacks.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance()
{
    static NotificationCenter instance;
    return &instance;
}

bool NotificationCenter::addObserver(void* target, Callback callback, const std::string& name)
{
    // An empty `std::function` would throw when a post called it.
    if (!target || !callback) {
        return false;
    }
    // Equality ignores the callback, so subscribing again with a different one is refused and the
    // first stays.
    return m_observers.add(Observer{target, name, std::move(callback)});
}

bool NotificationCenter::removeObserver(void* target, const std::string& name)
{
    return m_observers.removeIf([&](const Observer& o) { return o.target == target && o.name == name; }) > 0;
}

std::size_t NotificationCenter::removeAllObservers(void* target)
{
    return m_observers.removeIf([&](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    auto ofThisName = [&name](const Observer& o) { return o.name == name; };
    // With no live observer of this name, the post ends before retaining the object or starting a
    // walk.
    if (!m_observers.find(ofThisName)) {
        return;
    }
    // The object stays alive for the whole post even if a callback drops the poster's reference.
    RefPtr<Ref> keepObject(object);
    m_observers.forEach([&](Observer& o) {
        if (ofThisName(o)) {
            o.callback(object);
        }
    });
}

std::size_t NotificationCenter::getObserverCount(const std::string& name) const
{
    return m_observers.countIf([&name](const Observer& o) { return o.name == name; });
}

bool NotificationCenter::isObserving(void* target, const std::string& name) const
{
    // `find` also sees newcomers, so an observer added during a post already counts here before it
    // can be called.
    return m_observers.find([&](const Observer& o) { return o.target == target && o.name == name; }) !=
           nullptr;
}

void NotificationCenter::reset()
{
    m_observers.clear();
}

} // namespace engine
