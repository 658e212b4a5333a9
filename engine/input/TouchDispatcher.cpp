#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

struct TouchDispatcher::Handler {
    TargetedTouchDelegate* targeted = nullptr;
    StandardTouchDelegate* standard = nullptr;
    // The handler as a reference-counted object, when it is one: kept alive during delivery.
    Ref* object = nullptr;
    int priority = 0;
    bool swallows = false;
    // Set when unregistered, so that a delivery already under way skips it.
    bool removed = false;
    // Identifiers of the fingers this targeted handler claimed.
    std::vector<int> claimed;

    bool claims(int id) const { return std::find(claimed.begin(), claimed.end(), id) != claimed.end(); }
    void unclaim(int id) { claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end()); }
};

TargetedTouchDelegate::~TargetedTouchDelegate()
{
    TouchDispatcher::getInstance()->removeDelegate(this);
}

StandardTouchDelegate::~StandardTouchDelegate()
{
    TouchDispatcher::getInstance()->removeDelegate(this);
}

TouchDispatcher* TouchDispatcher::getInstance()
{
    // Never destroyed: handlers may unregister from their destructors while the program exits.
    static TouchDispatcher* instance = new TouchDispatcher();
    return instance;
}

void TouchDispatcher::insertByPriority(HandlerList& list, std::shared_ptr<Handler> handler)
{
    // Before the first handler of the same or a higher value: the newest of equals goes first.
    auto at = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<Handler>& h) {
        return h->priority >= handler->priority;
    });
    list.insert(at, std::move(handler));
}

std::shared_ptr<TouchDispatcher::Handler>
TouchDispatcher::findTargeted(const TargetedTouchDelegate* delegate) const
{
    for (const auto& h : m_targeted) {
        if (h->targeted == delegate) {
            return h;
        }
    }
    return nullptr;
}

std::shared_ptr<TouchDispatcher::Handler>
TouchDispatcher::findStandard(const StandardTouchDelegate* delegate) const
{
    for (const auto& h : m_standard) {
        if (h->standard == delegate) {
            return h;
        }
    }
    return nullptr;
}

bool TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (!delegate || findTargeted(delegate)) {
        return false;
    }
    auto handler = std::make_shared<Handler>();
    handler->targeted = delegate;
    handler->object = dynamic_cast<Ref*>(delegate);
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    insertByPriority(m_targeted, std::move(handler));
    return true;
}

bool TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority)
{
    if (!delegate || findStandard(delegate)) {
        return false;
    }
    auto handler = std::make_shared<Handler>();
    handler->standard = delegate;
    handler->object = dynamic_cast<Ref*>(delegate);
    handler->priority = priority;
    insertByPriority(m_standard, std::move(handler));
    return true;
}

bool TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate)
{
    auto handler = findTargeted(delegate);
    if (!handler) {
        return false;
    }
    // A delivery under way holds its own copy of the list; the flag makes it skip this handler.
    handler->removed = true;
    m_targeted.erase(std::find(m_targeted.begin(), m_targeted.end(), handler));
    return true;
}

bool TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate)
{
    auto handler = findStandard(delegate);
    if (!handler) {
        return false;
    }
    handler->removed = true;
    m_standard.erase(std::find(m_standard.begin(), m_standard.end(), handler));
    return true;
}

void TouchDispatcher::removeAllDelegates()
{
    for (const auto& h : m_targeted) {
        h->removed = true;
    }
    for (const auto& h : m_standard) {
        h->removed = true;
    }
    m_targeted.clear();
    m_standard.clear();
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const
{
    return findTargeted(delegate) != nullptr;
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* delegate) const
{
    return findStandard(delegate) != nullptr;
}

TouchDispatcher::ActiveTouch* TouchDispatcher::findActive(int id)
{
    for (auto& active : m_activeTouches) {
        if (active.touch->getID() == id) {
            return &active;
        }
    }
    return nullptr;
}

Touch* TouchDispatcher::getActiveTouch(int id) const
{
    for (const auto& active : m_activeTouches) {
        if (active.touch->getID() == id) {
            return active.touch.get();
        }
    }
    return nullptr;
}

namespace {

const char* phaseName(TouchPhase phase)
{
    switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

std::vector<DesignTouch> toDesignPoints(const std::vector<TouchPoint>& touches)
{
    std::vector<DesignTouch> result;
    result.reserve(touches.size());
    Director* director = Director::getInstance();
    for (const TouchPoint& t : touches) {
        result.push_back({t.id, director->convertToGL(Vec2(t.x, t.y))});
    }
    return result;
}

} // namespace

void TouchDispatcher::handleTouchesBegan(const std::vector<TouchPoint>& touches)
{
    dispatchTouches(TouchPhase::Began, toDesignPoints(touches));
}

void TouchDispatcher::handleTouchesMoved(const std::vector<TouchPoint>& touches)
{
    dispatchTouches(TouchPhase::Moved, toDesignPoints(touches));
}

void TouchDispatcher::handleTouchesEnded(const std::vector<TouchPoint>& touches)
{
    dispatchTouches(TouchPhase::Ended, toDesignPoints(touches));
}

void TouchDispatcher::handleTouchesCancelled(const std::vector<TouchPoint>& touches)
{
    dispatchTouches(TouchPhase::Cancelled, toDesignPoints(touches));
}

void TouchDispatcher::dispatchTouches(TouchPhase phase, const std::vector<DesignTouch>& touches)
{
    // Keeps the event's fingers alive while they are delivered, whatever the handlers do.
    std::vector<RefPtr<Touch>> fingers;
    std::vector<Touch*> event;
    auto alreadyInEvent = [&](int id) {
        return std::any_of(fingers.begin(), fingers.end(),
                           [&](const RefPtr<Touch>& t) { return t->getID() == id; });
    };

    if (phase == TouchPhase::Began) {
        // A host that lost a lift reports the identifier again: end the old finger first.
        std::vector<DesignTouch> stale;
        for (const DesignTouch& t : touches) {
            if (ActiveTouch* active = findActive(t.id)) {
                stale.push_back({t.id, active->touch->getLocation()});
            }
        }
        if (!stale.empty()) {
            logWarning("Touch %d began again while down; cancelling the earlier touch", stale.front().id);
            dispatchTouches(TouchPhase::Cancelled, stale);
        }
        for (const DesignTouch& t : touches) {
            m_ignoredTouches.erase(std::remove(m_ignoredTouches.begin(), m_ignoredTouches.end(), t.id),
                                   m_ignoredTouches.end());
            if (!m_dispatchEvents) {
                m_ignoredTouches.push_back(t.id);
                continue;
            }
            if (alreadyInEvent(t.id)) {
                logWarning("Touch %d reported twice in one event; keeping the first", t.id);
                continue;
            }
            RefPtr<Touch> touch = Touch::create(t.id, t.location);
            m_activeTouches.push_back({touch, false});
            event.push_back(touch.get());
            fingers.push_back(std::move(touch));
        }
    } else {
        int unknown = 0;
        for (const DesignTouch& t : touches) {
            ActiveTouch* active = findActive(t.id);
            if (!active) {
                auto ignored = std::find(m_ignoredTouches.begin(), m_ignoredTouches.end(), t.id);
                if (ignored == m_ignoredTouches.end()) {
                    ++unknown;
                } else if (phase != TouchPhase::Moved) {
                    m_ignoredTouches.erase(ignored);
                }
                continue;
            }
            if (alreadyInEvent(t.id)) {
                continue;
            }
            active->touch->moveTo(t.location);
            event.push_back(active->touch.get());
            fingers.push_back(active->touch);
        }
        if (unknown > 0) {
            logWarning("Ignoring %s of %d touch(es) that are not down", phaseName(phase), unknown);
        }
    }
    if (event.empty()) {
        return;
    }

    deliver(phase, event);

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        m_activeTouches.erase(std::remove_if(m_activeTouches.begin(), m_activeTouches.end(),
                                             [&](const ActiveTouch& a) {
                                                 return std::find(event.begin(), event.end(),
                                                                  a.touch.get()) != event.end();
                                             }),
                              m_activeTouches.end());
    }
}

void TouchDispatcher::deliver(TouchPhase phase, const std::vector<Touch*>& touches)
{
    // Copies: handlers may register and unregister others (or themselves) while they are called.
    HandlerList targeted = m_targeted;
    HandlerList standard = m_standard;
    std::vector<RefPtr<Ref>> keepAlive;
    keepAlive.reserve(targeted.size() + standard.size());
    for (const auto& h : targeted) {
        if (h->object) {
            keepAlive.emplace_back(h->object);
        }
    }
    for (const auto& h : standard) {
        if (h->object) {
            keepAlive.emplace_back(h->object);
        }
    }
    ++m_dispatchDepth;

    std::vector<Touch*> unswallowed;
    for (Touch* touch : touches) {
        const int id = touch->getID();
        bool swallowed = false;
        if (phase == TouchPhase::Began) {
            for (const auto& h : targeted) {
                if (h->removed) {
                    continue;
                }
                bool claimed = h->targeted->onTouchBegan(touch);
                if (claimed) {
                    // A handler that unregistered itself while answering (a screen that closes
                    // when touched) is not followed, but the finger it took does not fall through
                    // to what lay beneath.
                    if (!h->removed) {
                        h->claimed.push_back(id);
                    }
                    if (h->swallows) {
                        swallowed = true;
                        if (ActiveTouch* active = findActive(id); active && active->touch.get() == touch) {
                            active->swallowed = true;
                        }
                        break;
                    }
                }
            }
        } else {
            ActiveTouch* active = findActive(id);
            swallowed = !active || active->touch.get() != touch || active->swallowed;
            for (const auto& h : targeted) {
                if (h->removed || !h->claims(id)) {
                    continue;
                }
                switch (phase) {
                case TouchPhase::Moved: h->targeted->onTouchMoved(touch); break;
                case TouchPhase::Ended:
                    h->unclaim(id);
                    h->targeted->onTouchEnded(touch);
                    break;
                case TouchPhase::Cancelled:
                    h->unclaim(id);
                    h->targeted->onTouchCancelled(touch);
                    break;
                case TouchPhase::Began: break;
                }
            }
        }
        if (!swallowed) {
            unswallowed.push_back(touch);
        }
    }

    if (!unswallowed.empty()) {
        for (const auto& h : standard) {
            if (h->removed) {
                continue;
            }
            switch (phase) {
            case TouchPhase::Began: h->standard->onTouchesBegan(unswallowed); break;
            case TouchPhase::Moved: h->standard->onTouchesMoved(unswallowed); break;
            case TouchPhase::Ended: h->standard->onTouchesEnded(unswallowed); break;
            case TouchPhase::Cancelled: h->standard->onTouchesCancelled(unswallowed); break;
            }
        }
    }

    --m_dispatchDepth;
    // `keepAlive` goes last: a handler whose last owner let go during the event is freed here.
}

void TouchDispatcher::cancelAllTouches()
{
    std::vector<DesignTouch> down;
    for (const auto& active : m_activeTouches) {
        down.push_back({active.touch->getID(), active.touch->getLocation()});
    }
    if (!down.empty()) {
        dispatchTouches(TouchPhase::Cancelled, down);
    }
}

void TouchDispatcher::reset()
{
    removeAllDelegates();
    m_activeTouches.clear();
    m_ignoredTouches.clear();
    m_dispatchEvents = true;
}

} // namespace engine
