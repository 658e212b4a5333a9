#include "Scenes/PlayerSprite.h"

engine::RefPtr<PlayerSprite> PlayerSprite::create()
{
    engine::RefPtr<PlayerSprite> made = engine::makeRef<PlayerSprite>();
    if (!made->init(std::string("player"))) {
        return nullptr;
    }
    return made;
}

void PlayerSprite::animate() {}

void PlayerSprite::attack() {}

void PlayerSprite::die() {}
