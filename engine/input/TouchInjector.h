// Fingers for tests and scripted hosts, given in design points (y up): `tap(point)` lands and
// lifts a finger, `begin/move/end/cancel(id, point)` drive one finger step by step.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

class TouchInjector {
public:
    explicit TouchInjector(TouchDispatcher* dispatcher = TouchDispatcher::getInstance())
        : m_dispatcher(dispatcher)
    {
    }

    void begin(int id, Vec2 point) { m_dispatcher->dispatchTouches(TouchPhase::Began, {{id, point}}); }
    void move(int id, Vec2 point) { m_dispatcher->dispatchTouches(TouchPhase::Moved, {{id, point}}); }
    void end(int id, Vec2 point) { m_dispatcher->dispatchTouches(TouchPhase::Ended, {{id, point}}); }
    void cancel(int id, Vec2 point) { m_dispatcher->dispatchTouches(TouchPhase::Cancelled, {{id, point}}); }

    // Lands and lifts one finger at `point`, with an identifier no finger down is using.
    void tap(Vec2 point)
    {
        int id = kFirstTapID;
        while (m_dispatcher->getActiveTouch(id)) {
            ++id;
        }
        begin(id, point);
        end(id, point);
    }

private:
    // Far from the small identifiers that tests and hosts choose for their own fingers.
    static constexpr int kFirstTapID = 1000;

    TouchDispatcher* m_dispatcher;
};

} // namespace engine
