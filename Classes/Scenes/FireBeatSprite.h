// The fire gauge of the home battlefield that rises with taps and sinks with time. A stand-in until the
// screen is built: an empty sprite that keeps its state and speed.
#pragma once

#include "engine/scene/Sprite.h"

class FireBeatSprite : public engine::Sprite {
public:
    static engine::RefPtr<FireBeatSprite> create();

    virtual float getSpeed() const { return m_speed; }
    virtual void setSpeed(float speed) { m_speed = speed; }

    virtual void fire();
    virtual void up();
    virtual void down();
    bool isUp() const { return m_state == 1; }
    bool isDown() const { return m_state == 2; }

private:
    // 0 idle, 1 rising, 2 sinking.
    int m_state = 0;
    float m_speed = 0;
};
