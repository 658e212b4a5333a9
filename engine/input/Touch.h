// One finger on the screen, from the moment it lands until it lifts or is cancelled. The touch
// dispatcher keeps one Touch per active finger and hands the same object to every handler for the
// whole life of that finger. Locations are in design points, y up, origin bottom-left.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    // A finger that has just landed at `location`: start, previous and current location agree.
    static RefPtr<Touch> create(int id, Vec2 location);

    explicit Touch(int id, Vec2 location)
        : m_id(id), m_location(location), m_previousLocation(location), m_startLocation(location)
    {
    }

    // The host's identifier of the finger; unique among the fingers down at the same time.
    int getID() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    // Where the finger was at the event before the last one (equal to the location at the start).
    Vec2 getPreviousLocation() const { return m_previousLocation; }
    // Where the finger landed.
    Vec2 getStartLocation() const { return m_startLocation; }
    // Movement since the previous event: location − previous location.
    Vec2 getDelta() const { return m_location - m_previousLocation; }

    // The finger reached `location`; the old location becomes the previous one.
    void moveTo(Vec2 location)
    {
        m_previousLocation = m_location;
        m_location = location;
    }

private:
    int m_id;
    Vec2 m_location;
    Vec2 m_previousLocation;
    Vec2 m_startLocation;
};

inline RefPtr<Touch> Touch::create(int id, Vec2 location)
{
    return makeRef<Touch>(id, location);
}

} // namespace engine
