/*
 * Turns the host's touch reports into calls on the registered handlers. Reports are converted to
 * design points, matched by identifier to the Touch objects in m_activeTouches, and passed to
 * deliver(). There each finger goes to the targeted handlers first, and those left unswallowed go
 * to the standard handlers together. A finger's record is added before its began event is
 * delivered and dropped after its ended or cancelled event, so it can be looked up during the
 * calls. Handlers may unregister or start another event from inside a call, which is why state is
 * looked up again after calling them.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace engine {

// A handler can follow several fingers at once, so its claims are a list of identifiers, not a
// flag.
bool TouchDispatcher::Handler::claims(int id) const
{
    return std::find(claimed.begin(), claimed.end(), id) != claimed.end();
}

void TouchDispatcher::Handler::unclaim(int id)
{
    claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
}

// The derived object is already gone when this runs, so the search compares addresses and calls
// nothing on the handler. It finds nothing if the handler was unregistered earlier.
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

bool TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (!delegate) {
        return false;
    }
    Handler handler;
    handler.targeted = delegate;
    // Null for a handler that is not a Ref. deliver() can then hold no reference to it, so its
    // lifetime rests with its owner alone.
    handler.object = dynamic_cast<Ref*>(delegate);
    handler.swallows = swallowsTouches;
    return m_targeted.add(std::move(handler), priority);
}

bool TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority)
{
    if (!delegate) {
        return false;
    }
    Handler handler;
    handler.standard = delegate;
    handler.object = dynamic_cast<Ref*>(delegate);
    return m_standard.add(std::move(handler), priority);
}

bool TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate)
{
    // A delivery under way skips the handler from now on (it stays as a tombstone until then).
    return delegate && m_targeted.removeIf([&](const Handler& h) { return h.targeted == delegate; }) > 0;
}

bool TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate)
{
    return delegate && m_standard.removeIf([&](const Handler& h) { return h.standard == delegate; }) > 0;
}

void TouchDispatcher::removeAllDelegates()
{
    m_targeted.clear();
    m_standard.clear();
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const
{
    return delegate && m_targeted.find([&](const Handler& h) { return h.targeted == delegate; });
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* delegate) const
{
    return delegate && m_standard.find([&](const Handler& h) { return h.standard == delegate; });
}

// The result points into m_activeTouches and is valid only until that vector changes. Look the
// finger up again after calling a handler, since the handler may start an event that adds or drops
// records.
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
                // Using the last known location means moveTo() leaves a delta of zero, so the
                // cancel shows no jump.
                stale.push_back({t.id, active->touch->getLocation()});
            }
        }
        if (!stale.empty()) {
            logWarning("Touch %d began again while down; cancelling the earlier touch", stale.front().id);
            // The nested call drops the old records before new ones are added; otherwise
            // findActive() would keep returning the old Touch for the same identifier.
            dispatchTouches(TouchPhase::Cancelled, stale);
        }
        for (const DesignTouch& t : touches) {
            // A new landing is judged afresh by the current m_dispatchEvents, whatever happened to
            // an earlier finger with this identifier.
            m_ignoredTouches.erase(std::remove(m_ignoredTouches.begin(), m_ignoredTouches.end(), t.id),
                                   m_ignoredTouches.end());
            if (!m_dispatchEvents) {
                // Remembered so that this finger's later moves and lift are dropped without a
                // warning. Turning dispatch on again in mid-gesture does not revive it; it has to
                // land anew.
                m_ignoredTouches.push_back(t.id);
                continue;
            }
            if (alreadyInEvent(t.id)) {
                logWarning("Touch %d reported twice in one event; keeping the first", t.id);
                continue;
            }
            RefPtr<Touch> touch = Touch::create(t.id, t.location);
            // Added before delivery because deliver() records swallowing in this entry.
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
                    // A lift or cancel is the end of an ignored finger, so its entry goes; a move
                    // leaves it in place.
                    m_ignoredTouches.erase(ignored);
                }
                continue;
            }
            // The first report wins, because a second moveTo() would overwrite the previous
            // location. From x = 10, reports of 12 and 15 would leave a delta of 3 instead of the
            // 2 given by the first.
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
        // Matched by object rather than identifier: if a handler started a nested event in which
        // the same identifier landed again, that newer finger's record must stay.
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
    // Every handler that is an object stays alive until the event is delivered, whoever lets go
    // of it meanwhile.
    const std::size_t keepAliveBase = m_keepAlive.size();
    // References pile up above keepAliveBase, so a nested delivery releases its own and leaves
    // those of the outer one in place.
    auto keep = [this](Handler& h) {
        if (h.object) {
            m_keepAlive.emplace_back(h.object);
        }
    };
    m_targeted.forEach(keep);
    m_standard.forEach(keep);
    ++m_dispatchDepth;
    {
        // The event is several walks (one per finger, then the standard handlers): held as one,
        // so a handler added anywhere in it first hears the next event.
        auto holdTargeted = m_targeted.hold();
        auto holdStandard = m_standard.hold();

        std::vector<Touch*> unswallowed;
        for (Touch* touch : touches) {
            const int id = touch->getID();
            bool swallowed = false;
            if (phase == TouchPhase::Began) {
                // The walk stops at the first handler that both claims and swallows the finger.
                // One that claims without swallowing also follows it, but the handlers after it
                // are still asked, and so are the standard ones if nobody swallows.
                swallowed = m_targeted.forEachUntil([&](Handler& h) {
                    if (!h.targeted->onTouchBegan(touch)) {
                        return false;
                    }
                    // A handler that unregistered itself while answering (a screen that closes
                    // when touched) is not followed, but the finger it took does not fall through
                    // to what lay beneath.
                    if (m_targeted.isLive(h)) {
                        h.claimed.push_back(id);
                    }
                    if (!h.swallows) {
                        return false;
                    }
                    // Looked up after the answer, since the handler may have ended this finger or
                    // let a new one begin under the same identifier. Comparing the objects keeps
                    // the mark off that newer finger.
                    if (ActiveTouch* active = findActive(id); active && active->touch.get() == touch) {
                        active->swallowed = true;
                    }
                    return true;
                });
            } else {
                ActiveTouch* active = findActive(id);
                // A missing or replaced record counts as swallowed: the finger was finished by a
                // nested event or a reset during this delivery, so standard handlers should hear
                // no more of it.
                swallowed = !active || active->touch.get() != touch || active->swallowed;
                m_targeted.forEach([&](Handler& h) {
                    if (!h.claims(id)) {
                        return;
                    }
                    switch (phase) {
                    case TouchPhase::Moved: h.targeted->onTouchMoved(touch); break;
                    case TouchPhase::Ended:
                        // Unclaimed before the call, so an event started from inside
                        // onTouchEnded() cannot bring this finger to the same handler again.
                        h.unclaim(id);
                        h.targeted->onTouchEnded(touch);
                        break;
                    case TouchPhase::Cancelled:
                        h.unclaim(id);
                        h.targeted->onTouchCancelled(touch);
                        break;
                    case TouchPhase::Began: break;
                    }
                });
            }
            if (!swallowed) {
                unswallowed.push_back(touch);
            }
        }

        // Standard handlers are called once for the event, after the targeted handlers have had
        // all its fingers. If fingers 1 and 2 land and a menu swallows 1, they get a set holding
        // just 2.
        if (!unswallowed.empty()) {
            m_standard.forEach([&](Handler& h) {
                switch (phase) {
                case TouchPhase::Began: h.standard->onTouchesBegan(unswallowed); break;
                case TouchPhase::Moved: h.standard->onTouchesMoved(unswallowed); break;
                case TouchPhase::Ended: h.standard->onTouchesEnded(unswallowed); break;
                case TouchPhase::Cancelled: h.standard->onTouchesCancelled(unswallowed); break;
                }
            });
        }
    }
    --m_dispatchDepth;
    // Last: a handler whose last owner let go during the event is freed here. One at a time, each
    // out of the stack before it is released, since its destructor may start another event.
    while (m_keepAlive.size() > keepAliveBase) {
        RefPtr<Ref> last = std::move(m_keepAlive.back());
        m_keepAlive.pop_back();
    }
}

// Cancels the fingers that are down as one event at their last locations. They are copied first
// because dispatching erases from m_activeTouches. Later reports of the same fingers count as
// unknown until they land again.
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

// Forgets handlers and fingers without sending any cancelled calls. To let handlers release what
// they hold, call cancelAllTouches() first, while they are still registered.
void TouchDispatcher::reset()
{
    removeAllDelegates();
    m_activeTouches.clear();
    m_ignoredTouches.clear();
    m_dispatchEvents = true;
}

} // namespace engine
