// A pool of ten hit flashes on a host layer: each start takes the flash that has rested longest,
// plays the hit animation there, fades it and puts it back.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

#include <deque>

class EffectManager : public engine::Ref {
public:
    static engine::RefPtr<EffectManager> create(engine::Node* host);
    virtual bool init(engine::Node* host);

    // A flash at `point` (the host's coordinates), fading over `duration` seconds after the hit.
    void start(engine::Vec2 point, float duration);
    void start(engine::Vec2 point) { start(point, 0.3f); }
    void invisibleEffect(engine::Node* sprite);

private:
    engine::RefPtr<engine::Sprite> makeSprite(int number);

    std::deque<engine::RefPtr<engine::Sprite>> m_pool;
    int m_made = 0;
};
