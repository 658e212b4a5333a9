// Named broadcast notifications: screens subscribe to a name and are called synchronously, in
// subscription order, whenever someone posts that name. Main thread only.
//
// A callback may add or remove observers (itself included) while a post is running: a post
// delivers to the observers subscribed when it began and skips any that were removed meanwhile;
// observers added during a post first hear the next one (the first to start after this post has
// ended, not one posted from inside it). Posting allocates nothing.
#pragma once

#include "engine/base/ListenerList.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class NotificationCenter {
public:
    // Receives the object given to the post (null when none was given); the object is lent.
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // Subscribes `target` to `name`. A target subscribes at most once to a name: a second
    // subscription (or a null target or empty callback) is refused with false and changes nothing.
    bool addObserver(void* target, Callback callback, const std::string& name);
    // Answers whether a subscription was removed.
    bool removeObserver(void* target, const std::string& name);
    // Removes every subscription of `target`; answers how many there were.
    std::size_t removeAllObservers(void* target);

    void postNotification(const std::string& name) { postNotification(name, nullptr); }
    void postNotification(const std::string& name, Ref* object);

    std::size_t getObserverCount(const std::string& name) const;
    bool isObserving(void* target, const std::string& name) const;

    // Forgets every subscription (tests).
    void reset();

private:
    struct Observer {
        void* target;
        std::string name;
        Callback callback;
        // A subscription is a target and a name.
        bool operator==(const Observer& other) const { return target == other.target && name == other.name; }
    };

    // Every subscription, in subscription order. A post walks them all and calls those of its
    // name; a removed one stays as a skipped tombstone (its call-back alive) until the posts end.
    ListenerList<Observer> m_observers;
};

} // namespace engine
