// The hero. A stand-in until the screen is built: an empty figure whose actions do nothing.
#pragma once

#include "Scenes/GameObjectSprite.h"

class PlayerSprite : public GameObjectSprite {
public:
    static engine::RefPtr<PlayerSprite> create();
    using GameObjectSprite::animate;
    // The idle loop, the hop that attacks, the fall.
    virtual void animate();
    virtual void attack();
    virtual void die();
};
