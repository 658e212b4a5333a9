// The fire gauge of the home battlefield that rises with taps and sinks by itself: a flame that
// flickers once lit, with a state (idle, rising for 0.1 s after a tap, sinking) and a speed.
#pragma once

#include "engine/scene/Sprite.h"

class FireBeatSprite : public engine::Sprite {
public:
    // Shows "main_ef_beat_1.png"; idle, speed 0. Null when the frame is missing.
    static engine::RefPtr<FireBeatSprite> create();

    virtual float getSpeed() const { return m_speed; }
    virtual void setSpeed(float speed) { m_speed = speed; }

    // Flickers for ever ("beat_fire": two frames, 0.1 s each); speed 10.
    virtual void fire();
    // Rising; sinking again after 0.1 s.
    virtual void up();
    // Sinking.
    virtual void down();
    // Neither before the first tap.
    bool isUp() const { return m_state == 1; }
    bool isDown() const { return m_state == 2; }

    // The gauge draws nothing below this height (in its parent's points): the strip under the tab bar is
    // where the phone lays its banner, and the resting flames would otherwise show there.
    void setDrawFloor(float y);
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

private:
    // 0 idle, 1 rising, 2 sinking.
    int m_state = 0;
    float m_speed = 0;
    bool m_hasFloor = false;
    float m_drawFloor = 0;
};
