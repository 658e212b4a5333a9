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
    if (!target || !callback || isObserving(target, name)) {
        return false;
    }
    m_observers.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
    return true;
}

bool NotificationCenter::removeObserver(void* target, const std::string& name)
{
    auto found = std::find_if(m_observers.begin(), m_observers.end(), [&](const auto& observer) {
        return observer->target == target && observer->name == name;
    });
    if (found == m_observers.end()) {
        return false;
    }
    (*found)->active = false;
    m_observers.erase(found);
    return true;
}

std::size_t NotificationCenter::removeAllObservers(void* target)
{
    return std::erase_if(m_observers, [&](const auto& observer) {
        if (observer->target != target) {
            return false;
        }
        observer->active = false;
        return true;
    });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    // The subscribers of this moment. A callback may remove any of them (itself included): the
    // walk holds the entries and skips those marked inactive.
    std::vector<std::shared_ptr<Observer>> receivers;
    for (const auto& observer : m_observers) {
        if (observer->name == name) {
            receivers.push_back(observer);
        }
    }
    if (receivers.empty()) {
        return;
    }
    // The object stays alive for the whole post even if a callback drops the poster's reference.
    RefPtr<Ref> keepObject(object);
    for (const auto& observer : receivers) {
        if (observer->active) {
            observer->callback(object);
        }
    }
}

std::size_t NotificationCenter::getObserverCount(const std::string& name) const
{
    return static_cast<std::size_t>(
        std::count_if(m_observers.begin(), m_observers.end(),
                      [&](const auto& observer) { return observer->name == name; }));
}

bool NotificationCenter::isObserving(void* target, const std::string& name) const
{
    return std::any_of(m_observers.begin(), m_observers.end(), [&](const auto& observer) {
        return observer->target == target && observer->name == name;
    });
}

void NotificationCenter::reset()
{
    for (auto& observer : m_observers) {
        observer->active = false;
    }
    m_observers.clear();
}

} // namespace engine
