// Delivers the host's touches to the registered handlers, in priority order.
//
// Order: targeted (one-at-a-time) handlers first, then standard (all-at-once) handlers. Within
// each kind a lower priority value goes first; among equal priorities the handler registered
// later goes first, so a full-window item laid over a page after the page's own buttons wins over
// them. A targeted handler that claims a finger and swallows touches keeps that finger from every
// later handler, standard ones included, for the finger's whole life.
//
// Changing the handlers while an event is being delivered is safe: a handler removed during an
// event gets no further calls from that event, a handler added during an event first hears the
// next one (the first that starts after the event was delivered: not one a handler starts from
// inside it, such as a cancellation), and every handler that is a reference-counted object is
// kept alive until the event has been delivered (so a box may remove itself, and lose its last
// owner, in its own handler). An event's walks allocate nothing for the handler lists.
//
// The host reports fingers in window pixels (y down); they reach the handlers in design points
// (y up) through the Director's conversion. Tests may report design points directly (see
// TouchInjector.h). Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/ListenerList.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

#include <cstddef>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A finger as the host reports it: its identifier and its place in window pixels, y down.
struct TouchPoint {
    int id = 0;
    float x = 0;
    float y = 0;
};

// A finger already in design points, y up.
struct DesignTouch {
    int id = 0;
    Vec2 location;
};

class TouchDispatcher {
public:
    // The one dispatcher of the program; it lives as long as the process.
    static TouchDispatcher* getInstance();

    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registration answers false, changing nothing, for a null or an already registered handler.
    bool addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    bool addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    // Answers false when the handler was not registered.
    bool removeDelegate(TargetedTouchDelegate* delegate);
    bool removeDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    bool isRegistered(const StandardTouchDelegate* delegate) const;

    // While off, new fingers are ignored; fingers already down are still followed to their end,
    // so no handler is left waiting for a lift that never comes. On by default.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    // The host's entry: fingers in window pixels, y down.
    void handleTouchesBegan(const std::vector<TouchPoint>& touches);
    void handleTouchesMoved(const std::vector<TouchPoint>& touches);
    void handleTouchesEnded(const std::vector<TouchPoint>& touches);
    void handleTouchesCancelled(const std::vector<TouchPoint>& touches);

    // The same in design points. A finger that begins while its identifier is still down ends the
    // old finger as cancelled first; a move, end or cancel of an unknown finger is ignored (each
    // with one log line).
    void dispatchTouches(TouchPhase phase, const std::vector<DesignTouch>& touches);

    // Cancels every finger still down (the app leaves the screen, a test resets).
    void cancelAllTouches();

    std::size_t getActiveTouchCount() const { return m_activeTouches.size(); }
    // The finger with this identifier while it is down, else null.
    Touch* getActiveTouch(int id) const;
    bool isDispatching() const { return m_dispatchDepth > 0; }

    // Forgets every finger (without telling anyone) and every handler. For tests.
    void reset();

private:
    TouchDispatcher() = default;
    ~TouchDispatcher() = default;

    struct Handler {
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        // The handler as a reference-counted object, when it is one: kept alive during delivery.
        Ref* object = nullptr;
        bool swallows = false;
        // Identifiers of the fingers this targeted handler claimed.
        std::vector<int> claimed;

        // A delegate is registered at most once.
        bool operator==(const Handler& other) const
        {
            return targeted == other.targeted && standard == other.standard;
        }
        bool claims(int id) const;
        void unclaim(int id);
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        // Claimed by a swallowing handler when it began: no later handler may see it.
        bool swallowed = false;
    };

    ActiveTouch* findActive(int id);

    void deliver(TouchPhase phase, const std::vector<Touch*>& touches);

    // By priority; among equals the later registration first.
    ListenerList<Handler> m_targeted{ListenerTies::NewerFirst};
    ListenerList<Handler> m_standard{ListenerTies::NewerFirst};
    // The handlers that are objects, retained for the events being delivered (a stack: a nested
    // event pushes its own on top and pops them when it is done).
    std::vector<RefPtr<Ref>> m_keepAlive;
    std::vector<ActiveTouch> m_activeTouches;
    // Fingers that landed while dispatch was off: their later reports are dropped quietly.
    std::vector<int> m_ignoredTouches;
    int m_dispatchDepth = 0;
    bool m_dispatchEvents = true;
};

} // namespace engine
