// The hero: an idle loop started at a random moment (so it is out of step with the fellows), a
// small hop every three seconds while the party attacks, and a fall when the party is wiped out.
#pragma once

#include "Scenes/GameObjectSprite.h"

class PlayerSprite : public GameObjectSprite {
public:
    // Made from "player", already looping its idle animation. Null when the description is missing.
    static engine::RefPtr<PlayerSprite> create();
    using GameObjectSprite::animate;
    // Stops everything; after a random wait in [0, 1) s loops "animate".
    virtual void animate();
    // The hop loop: wait 3 s, up 5 points and back down in 0.1 s each, again.
    virtual void attack();
    // Stops everything and plays "die" once.
    virtual void die();

private:
    struct Hop {
        engine::RefPtr<engine::Sequence> action;
    };
    KeptChains<Hop> m_hops;
};
